/*
 * Turns a diagnose frame into RecordValues and, from these, builds the plot samples and the CSV
 * export of a recorded file. Both paths read a record with RecordedFile::read and wrap it with
 * DiagnoseFrame::from_record so that the field numbers apply, then call record_values. plot_series
 * supplies the fixed list of plotted quantities, and its order fixes the rows of
 * PlotSamples::series. csv_header and csv_line must keep the same column order.
 */
#include "core/diagnose/record_values.h"

#include <algorithm>
#include <cstdio>

#include "core/diagnose/diagnose_texts.h"

namespace orbelle::diagnose {

RecordValues record_values(const DiagnoseFrame& f) {
    RecordValues v;
    v.firmware = firmware_text(f);
    v.receiver_inputs = receiver_inputs(f);
    v.channel1_bus = bus_channels(f);
    // Bit 2 of byte 39 picks the scale of byte 19: bus percent centred on 127, or otherwise a
    // pulse width in ms.
    v.channel1 = v.channel1_bus ? bus_percent(f.byte(field::channel1_pulse)) : pulse_ms(f.byte(field::channel1_pulse));
    for (int k = 0; k < 3; ++k) {
        v.channels[static_cast<std::size_t>(k)] = f.signed_byte(field::channel2_signed + k);
        v.positions[static_cast<std::size_t>(k)] = f.byte(field::position2 + k);
    }
    for (int k = 0; k < 6; ++k) {
        // Channels 5 .. 10 follow channels 2 .. 4 in the same arrays, at indices 3 .. 8.
        v.channels[static_cast<std::size_t>(3 + k)] = f.signed_byte(field::channel5_signed + k);
        v.positions[static_cast<std::size_t>(3 + k)] = f.byte(field::position5 + k);
    }
    for (int k = 0; k < 4; ++k) v.analog[static_cast<std::size_t>(k)] = f.byte(field::analog_first + k);
    v.battery_volts = battery_volts(f.byte(field::battery));
    v.trimmer = f.byte(field::trimmer);
    v.current_amps = current_amps(f.byte(field::current));
    v.twb3_current_amps = current_amps(f.byte(field::twb3_current));
    v.volume_percent = volume_percent(f.byte(field::volume));
    v.speed = f.byte(field::speed);
    // Speed 2 shares byte 89 with channel 10, and speed row 2 shares byte 90 with the position of
    // channel 5.
    v.speed2 = speed2(f.byte(field::channel5_signed + 5));
    v.speed_row1 = f.byte(field::speed_row_first);
    v.speed_row2 = f.byte(field::position5);
    v.stage_position = f.byte(field::stage_position);
    v.hysteresis = f.byte(field::hysteresis);
    v.sounds = {f.byte(field::sound1), f.byte(field::sound2), f.byte(field::sound2 + 1), f.byte(field::sound2 + 2)};
    // A set bit means the input is open, so closed is its inverse.
    v.driving_sound_closed = !f.bit(field::switches_a, 2);
    for (int k = 0; k < 12; ++k) v.outputs[static_cast<std::size_t>(k)] = f.byte(field::output_first + k) != 0;
    for (int k = 0; k < 10; ++k) v.outputs[static_cast<std::size_t>(12 + k)] = f.byte(field::output13 + k) != 0;
    return v;
}

const std::vector<PlotSeries>& plot_series() {
    // The table is built once, on the first call. The channel 1 lambda maps bus percent onto the
    // ms axis as 1.5 + percent / 200, so 0 % plots at 1.5 ms and 100 % at 2.0 ms.
    static const std::vector<PlotSeries> table = {
        {text_plot_speed, "speed", 0, 255, [](const RecordValues& v) { return double(v.speed); }},
        {text_plot_battery, "battery_v", 0, 16, [](const RecordValues& v) { return v.battery_volts; }},
        {text_plot_current, "current_a", 0, 10, [](const RecordValues& v) { return v.current_amps; }},
        {text_plot_twb3_current, "twb3_current_a", 0, 10, [](const RecordValues& v) { return v.twb3_current_amps; }},
        {text_plot_channel1, "channel1", 0.8, 2.2,
         [](const RecordValues& v) { return v.channel1_bus ? 1.5 + v.channel1 / 200.0 : v.channel1; }},
        {text_plot_channel2, "channel2", -128, 127, [](const RecordValues& v) { return double(v.channels[0]); }},
        {text_plot_channel3, "channel3", -128, 127, [](const RecordValues& v) { return double(v.channels[1]); }},
        {text_plot_channel4, "channel4", -128, 127, [](const RecordValues& v) { return double(v.channels[2]); }},
        {text_plot_stage_position, "stage_position", 0, 255, [](const RecordValues& v) { return double(v.stage_position); }},
    };
    return table;
}

PlotSamples sample_plot(RecordedFile& file, std::int64_t first, std::int64_t last, int points) {
    PlotSamples samples;
    const auto& series = plot_series();
    samples.series.resize(series.size());
    // The range is clamped to 1 .. record_count. On an empty range or with no points, series still
    // holds one empty row per plot series.
    first = std::max<std::int64_t>(first, 1);
    last = std::min(last, file.record_count());
    if (last < first || points < 1) return samples;
    const std::int64_t span = last - first + 1;
    const std::int64_t n = std::min<std::int64_t>(span, points);
    Record record{};
    for (std::int64_t i = 0; i < n; ++i) {
        // Spreads n records over the span with both ends included. For example, first 1, last 101
        // and points 5 give span 101 and n 5, so records 1, 26, 51, 76 and 101; integer division
        // rounds down.
        const std::int64_t r = n == 1 ? first : first + i * (span - 1) / (n - 1);
        // RecordedFile::read zeroes the record before reading, so a record it cannot fill plots as
        // zero bytes.
        file.read(r, record);
        const RecordValues v = record_values(DiagnoseFrame::from_record(record));
        samples.records.push_back(r);
        for (std::size_t s = 0; s < series.size(); ++s) samples.series[s].push_back(series[s].value(v));
    }
    return samples;
}

namespace {
std::string fixed(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}
}  // namespace

std::string csv_header() {
    std::string h = "record,time_s,firmware,receiver_inputs,channel1_bus,channel1";
    // Nine channel columns and nine position columns, matching the nine entries of channels and
    // positions written by csv_line.
    for (int k = 2; k <= 10; ++k) h += ",channel" + std::to_string(k);
    for (int k = 2; k <= 10; ++k) h += ",position" + std::to_string(k);
    h += ",analog_x1_4,analog_x1_5,analog_x1_6,analog_x1_7,battery_v,trimmer,current_a,twb3_current_a,volume_percent";
    h += ",speed,speed2,speed_row1,speed_row2,stage_position,hysteresis,sound1,sound2,sound3,sound4,driving_sound_input";
    for (int k = 1; k <= 22; ++k) h += ",output" + std::to_string(k);
    return h;
}

std::string csv_line(std::int64_t record, const RecordValues& v) {
    // Record 1 is at time 0, and each later record adds record_interval_seconds, printed with one
    // decimal.
    std::string line = std::to_string(record) + "," + fixed(static_cast<double>(record - 1) * record_interval_seconds, 1);
    // The firmware text comes from the module: keep it to printable characters
    // without the separator, so a stray byte cannot shift the columns.
    std::string firmware;
    for (char c : v.firmware) firmware += (c >= 0x20 && c < 0x7F && c != ',' && c != '"') ? c : '?';
    line += "," + firmware;
    line += v.receiver_inputs ? ",1" : ",0";
    // The bus flag column comes first, then channel 1: one decimal as percent, or three decimals
    // as ms.
    line += v.channel1_bus ? ",1," + fixed(v.channel1, 1) : ",0," + fixed(v.channel1, 3);
    for (int c : v.channels) line += "," + std::to_string(c);
    for (std::uint8_t p : v.positions) {
        const std::string_view letter = position_letter(p);
        line += ",";
        // Positions 0 .. 4 print as the letters N .. D, and any other value as its number, so 7
        // prints as "7".
        line += letter.empty() ? std::to_string(p) : std::string(letter);
    }
    for (int a : v.analog) line += "," + std::to_string(a);
    line += "," + fixed(v.battery_volts, 2) + "," + std::to_string(v.trimmer) + "," + fixed(v.current_amps, 3) + "," +
            fixed(v.twb3_current_amps, 3) + "," + fixed(v.volume_percent, 1);
    for (int n : {v.speed, v.speed2, v.speed_row1, v.speed_row2, v.stage_position, v.hysteresis}) line += "," + std::to_string(n);
    for (int s : v.sounds) line += "," + std::to_string(s);
    line += v.driving_sound_closed ? ",1" : ",0";
    for (bool o : v.outputs) line += o ? ",1" : ",0";
    return line;
}

bool export_csv(RecordedFile& file, std::ostream& out, const std::function<bool(std::int64_t, std::int64_t)>& progress) {
    const std::int64_t total = file.record_count();
    out << csv_header() << "\n";
    Record record{};
    for (std::int64_t r = 1; r <= total; ++r) {
        // Progress is reported before records 1, 1025, 2049 and so on, with done = r - 1. A false
        // return stops the export before that record is written.
        if (progress && r % 1024 == 1 && !progress(r - 1, total)) return false;
        if (!file.read(r, record)) return false;
        out << csv_line(r, record_values(DiagnoseFrame::from_record(record))) << "\n";
        if (!out) return false;
    }
    // The return value of this final call is ignored, since every record has already been written.
    if (progress) progress(total, total);
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace orbelle::diagnose
