// A recorded diagnose file (diagnose.dat from the card) and the records in it:
// opened, every record decoded for the display, the plot and the CSV export.
// The same bytes also go in as a live reply. Records past the count must read
// as zeros, and the export must give one line per record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/diagnose_frame.h"
#include "core/diagnose/record_values.h"
#include "core/diagnose/recorded_file.h"
#include "fuzz_temp_file.h"

namespace {

void decode(const orbelle::diagnose::DiagnoseFrame& frame, bool pulse) {
    using namespace orbelle::diagnose;
    DisplayState state;
    DisplayOptions options;
    options.channel2_as_pulse = pulse;
    bool read_request = false;
    show_frame(state, frame, options, read_request);
    const RecordValues values = record_values(frame);
    (void)csv_line(1, values);
    for (const PlotSeries& s : plot_series()) (void)s.value(values);
    (void)firmware_text(frame);
    (void)upload_address("https://example.invalid", frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle::diagnose;
    static const std::string path = orbelle::fuzz::scratch_path(recorded_file_name);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    decode(DiagnoseFrame::from_reply(bytes), size % 2 == 0);

    orbelle::fuzz::write_bytes(path, data, size);
    RecordedFile file;
    if (!file.open(path)) std::abort();
    if (file.record_count() != record_count_for_size(size)) std::abort();
    Record record{};
    for (std::int64_t r = 1; r <= file.record_count(); ++r) {
        if (!file.read(r, record)) std::abort();
        decode(DiagnoseFrame::from_record(record), r % 2 == 0);
        (void)record_time_label(r, ',');
    }
    // Out of range and read again from the start: zeros, then the first record once more.
    if (!file.read(file.record_count() + 1, record)) std::abort();
    if (std::any_of(record.begin(), record.end(), [](std::uint8_t b) { return b != 0; })) std::abort();
    if (file.record_count() > 0) {
        Record first{};
        if (!file.read(1, first)) std::abort();
        if (!std::equal(first.begin(), first.begin() + std::min<std::size_t>(size, record_size), data)) std::abort();
    }
    (void)sample_plot(file, 1, file.record_count(), 7);
    std::ostringstream csv;
    if (!export_csv(file, csv)) std::abort();
    const std::string text = csv.str();
    if (std::count(text.begin(), text.end(), '\n') < file.record_count()) std::abort();
    return 0;
}
