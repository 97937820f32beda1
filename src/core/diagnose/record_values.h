#pragma once
// The numbers of one record for plots and the CSV export: the same formulas
// the display uses, as values instead of texts.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/diagnose/diagnose_frame.h"
#include "core/diagnose/recorded_file.h"

namespace orbelle::diagnose {

struct RecordValues {
    std::string firmware;
    bool receiver_inputs = false;
    bool channel1_bus = false;
    double channel1 = 0;                // pulse width in ms, or bus percent
    std::array<int, 9> channels{};      // channels 2 .. 10, signed
    std::array<std::uint8_t, 9> positions{};  // switch positions of channels 2 .. 10
    std::array<int, 4> analog{};        // X1/4 .. X1/7
    double battery_volts = 0;
    int trimmer = 0;
    double current_amps = 0;
    double twb3_current_amps = 0;
    double volume_percent = 0;
    int speed = 0;
    int speed2 = 0;
    int speed_row1 = 0;
    int speed_row2 = 0;
    int stage_position = 0;
    int hysteresis = 0;
    std::array<int, 4> sounds{};
    bool driving_sound_closed = false;
    std::array<bool, 22> outputs{};
};

RecordValues record_values(const DiagnoseFrame& f);

// A quantity the plot draws over time, with the text id of its name
// (0: the name is `name`).
struct PlotSeries {
    int text_id;
    const char* name;
    double low, high;  // the axis range
    std::function<double(const RecordValues&)> value;
};
const std::vector<PlotSeries>& plot_series();

// Samples of every plot series at up to `points` records spread evenly over
// first .. last (1-based, inclusive); record numbers in `records`.
struct PlotSamples {
    std::vector<std::int64_t> records;
    std::vector<std::vector<double>> series;  // one row per plot_series() entry
};
PlotSamples sample_plot(RecordedFile& file, std::int64_t first, std::int64_t last, int points);

// Writes the whole file as CSV (comma-separated, decimal point, one header
// line, one line per record). progress(done, total) is called now and then;
// returning false stops the export. False when stopped or writing failed.
bool export_csv(RecordedFile& file, std::ostream& out,
                const std::function<bool(std::int64_t, std::int64_t)>& progress = {});
// The CSV header and one record's line (without line end), for the same columns.
std::string csv_header();
std::string csv_line(std::int64_t record, const RecordValues& v);

}  // namespace orbelle::diagnose
