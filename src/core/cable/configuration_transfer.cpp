/*
 * Sends the project's configuration to the module in one of two ways. Both first refuse when the
 * sounds changed and then build the configuration image. The file path writes three images to
 * temp_folder, sends each with send_file and deletes it, with the state codes running 50, 51 and
 * 52. The block path streams the image after the configuration_blocks command and checks the
 * module's echo after the command and after each 512-byte block.
 */
#include <filesystem>
#include <system_error>

#include "core/cable/cable_operations.h"
#include "core/image/configuration_image.h"
#include "core/ini/file_io.h"

namespace orbelle::cable {

namespace fs = std::filesystem;

namespace {

// Returns true when refusing, after showing texts 243 and 245 and marking the operation failed.
bool refuse_changed_sounds(CableSession& session, bool sounds_changed) {
    if (!sounds_changed) return false;
    session.ui().show(Message{{}, session.text(243) + "\r\n\r\n" + session.text(245), MessageIcon::error});
    session.operation_failed = true;
    return true;
}

// On a build failure, the builder's state code becomes the session state and its message is shown.
std::optional<ConfigurationImage> build_image(CableSession& session, const Project& project) {
    session.ui().status(session.status_text + session.text(269));
    const ImageBuildResult image = build_configuration_image(project);
    if (image.ok()) return image.image();
    session.set_state(image.error().state_code);
    session.ui().show(Message{{}, operation_error_text({image.error().state_code, 0, image.error().message}, session.texts()),
                              MessageIcon::error});
    session.operation_failed = true;
    return std::nullopt;
}

// Reinterprets the byte container as characters without conversion.
template <typename Bytes>
std::string as_string(const Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

bool send_configuration_files(CableSession& session, const Project& project, bool sounds_changed,
                              std::vector<std::string>* sent) {
    if (refuse_changed_sounds(session, sounds_changed)) return false;
    const auto image = build_image(session, project);
    if (!image) return false;
    const std::pair<const char*, std::string> files[] = {
        {"config.cfg", as_string(*image)},
        {"a_seq.cfg", as_string(project.output_sequence_image)},
        {"f_seq.cfg", as_string(project.function_sequence_image)},
    };
    bool all_sent = true;
    int state = 50;
    for (const auto& [name, bytes] : files) {
        session.set_state(state++);
        const std::string path = (fs::path(session.temp_folder) / name).string();
        std::string error;
        // A file that cannot be written counts as not sent, and the loop goes on to the next file.
        if (!write_file_atomically(path, bytes, &error)) {
            session.ui().show(Message{{}, operation_error_text({session.state_code(), error_number_for_description(error), error}, session.texts()),
                                      MessageIcon::error});
            session.operation_failed = true;
            all_sent = false;
            continue;
        }
        const bool went = session.send_file(path);
        // Only names of files that actually went are recorded.
        if (went && sent) sent->push_back(name);
        all_sent = went && all_sent;
        std::error_code ec;
        fs::remove(path, ec);
        session.pause_seconds(name == std::string("f_seq.cfg") ? 1.0 : 0.03);
    }
    // send_file resets operation_failed at each call, so without this line a later success would
    // hide an earlier failure.
    session.operation_failed = !all_sent;
    return all_sent;
}

bool send_configuration_blocks(CableSession& session, const Project& project, bool sounds_changed) {
    if (refuse_changed_sounds(session, sounds_changed)) return false;
    const auto image = build_image(session, project);
    if (!image) return false;
    // Returns 266 when there is no answer and 267 when the echo is wrong; either becomes the
    // detail text of show_link_message.
    const auto answer_ok = [&session]() -> int {
        const std::string reply = session.rs232_in(reply_length, 1.0);
        if (reply == timeout_marker) return 266;
        if (static_cast<std::uint8_t>(reply[0]) != command::configuration_blocks) return 267;
        return 0;
    };
    session.discard_input();
    session.write_frame(command::configuration_blocks);
    int problem = answer_ok();
    // Five blocks of 512 read image indices 0 to 2559; for example, block 2 covers 1024 to 1535.
    // The first problem stops the loop.
    for (int block = 0; block < 5 && problem == 0; ++block) {
        session.pause_seconds(0.1);
        // Each byte is written as its own one-character write.
        for (int i = 0; i < 512; ++i)
            session.link().write(std::string(1, static_cast<char>((*image)[static_cast<std::size_t>(block * 512 + i)])));
        problem = answer_ok();
    }
    if (problem != 0) {
        session.show_link_message(problem);
        session.operation_failed = true;
        session.ui().status(session.text(265));
        return false;
    }
    session.pause_seconds(1.0);
    return true;
}

}  // namespace orbelle::cable
