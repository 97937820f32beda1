/*
 * Updates the module's firmware over the cable, stepping the session state from 600 to 610 as it
 * goes. It asks the module to identify itself and compares the reply's version code with the
 * image's first four bytes, then asks the user before sending anything. The image goes through a
 * temporary file: it is sent, read back from the module into the same path and compared byte for
 * byte. Only an exact copy is followed by the install command. Each failure goes through fail(),
 * which marks the session failed, shows the error and clears the status line.
 */
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/cable/cable_operations.h"
#include "core/cable/cable_texts.h"
#include "core/ini/file_io.h"

namespace orbelle::cable {

namespace fs = std::filesystem;

namespace {

// Shared exit for errors: sets operation_failed, shows one error message built from the session's
// state code, the error number and the description, and empties the status line.
FirmwareOutcome fail(CableSession& session, int error_number, const std::string& description) {
    session.operation_failed = true;
    session.ui().show(Message{{}, session.text(574) + "\r\n\r\n" +
                                      operation_error_text({session.state_code(), error_number, description}, session.texts()),
                              MessageIcon::error});
    session.ui().status({});
    return FirmwareOutcome::failed;
}

}  // namespace

FirmwareOutcome firmware_update(CableSession& session, const std::string& image) {
    session.set_state(600);
    session.operation_failed = false;
    // Drops stale bytes so that the identify reply read next belongs to this request.
    session.discard_input();
    session.set_state(602);
    session.write_frame(command::identify);
    const std::string reply = session.rs232_in(reply_length, 1.0);
    if (reply == timeout_marker) {
        session.set_state(603);
        return fail(session, 0, session.text(266));
    }
    // The reply must echo the identify code in its first byte.
    if (static_cast<std::uint8_t>(reply[0]) != command::identify) {
        session.set_state(604);
        return fail(session, 0, session.text(267));
    }
    const std::string module_code = module_version_code(reply);
    session.set_state(605);
    // The image's first four bytes are its version code, so a shorter image cannot be compared.
    if (image.size() < 4) return fail(session, 75, session.text(text_image_too_short));
    const std::string image_code = image.substr(0, 4);
    // A reply shorter than 16 bytes gives four blanks, so it ends here as up to date, as does a
    // matching code.
    if (module_code == "    " || module_code == image_code) return FirmwareOutcome::up_to_date;

    const std::string nl = "\r\n";
    const Question question{{}, session.text(452) + " (" + firmware_version_of(reply) + ")" + nl + nl +
                                    session.text(580) + nl + nl + session.text(455) + nl + nl + session.text(456),
                            AskButtons::ok_cancel, MessageIcon::error};
    // Only a yes answer goes on; any other answer returns declined without touching the module.
    if (session.ui().ask(question) != Answer::yes) return FirmwareOutcome::declined;

    session.set_state(606);
    const std::string temp = (fs::path(session.temp_folder) / "firmware.tmp").string();
    std::string error;
    // The write's error text is mapped back to an error number for the message.
    if (!write_file_atomically(temp, image, &error)) return fail(session, error_number_for_description(error), error);

    session.set_state(607);
    session.ui().status(session.text(581) + "firmware.bin");
    const bool sent = session.send_file(temp);
    session.ui().progress(progress_hidden, progress_hidden);
    // The error_code overload of remove does not throw, and the file is removed before the result
    // is checked, so a failed send leaves no temp file behind.
    std::error_code ec;
    fs::remove(temp, ec);
    if (!sent) return FirmwareOutcome::failed;
    session.pause_seconds(2.0);

    session.set_state(608);
    session.ui().status(session.text(582) + "firmware.bin");
    // The module's copy is written to the same temporary path that was just removed.
    const bool received = session.receive_file(temp);
    session.ui().progress(progress_hidden, progress_hidden);
    if (!received) return FirmwareOutcome::failed;

    session.set_state(609);
    std::string back;
    {
        // Scoped so that the stream is closed before the file is removed below.
        std::ifstream in(temp, std::ios::binary);
        back.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(temp, ec);
    session.pause_seconds(1.0);
    // Only an exact copy may be installed: a read-back cut short (or empty)
    // proves nothing about the bytes it lacks.
    if (back != image) {
        // The message ends with both sizes, for example "1024 / 4096" when the read-back stopped
        // after 1024 of 4096 bytes.
        fail(session, 9, session.text(text_readback_differs) + std::to_string(back.size()) + " / " +
                             std::to_string(image.size()));
        // fail() still shows the message, but its result is replaced so the caller can tell a
        // mismatch apart from other failures.
        return FirmwareOutcome::read_back_differs;
    }
    session.set_state(610);
    session.ui().status(session.text(583));
    session.write_frame(command::install_firmware);
    session.pause_seconds(3.0);
    session.ui().status(session.text(584));
    return FirmwareOutcome::installed;
}

}  // namespace orbelle::cable
