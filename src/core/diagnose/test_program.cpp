/*
 * Watches each shown frame through step(): every condition reached sets a flag that only clear()
 * resets. update_results then folds the flags into 22 results in the order of test_item_caption's
 * items. Since flags never drop, all_passed stays true once it is true, and the close time is set
 * on the first step that finds everything passed.
 */
#include "core/diagnose/test_program.h"

#include <cctype>

#include "core/diagnose/diagnose_texts.h"
#include "core/text/numbers.h"

namespace orbelle::diagnose {

namespace {

// A box the test cannot read counts as reached, so an absent field never
// blocks the verdict.
bool readable(const std::string& text) {
    // Any digit makes the text readable, so "x5" counts and an empty or dash-only box does not.
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return false;
}

}  // namespace

void TestProgram::clear() { *this = TestProgram{}; }

void TestProgram::step(const DisplayState& shown, double now) {
    const std::string& ch1 = shown.channels[0].value;
    if (!readable(ch1)) {
        // An unreadable first channel counts as neutral, high and low all reached.
        channel1_ = {true, true, true};
    } else {
        const double v = decimal_value(ch1);
        // The bounds are strict: "1.50" marks neutral, "2.0" high and "1.0" low; exactly 1.46 or
        // 1.9 marks nothing.
        if (v > 1.46 && v < 1.54) channel1_[0] = true;
        if (v > 1.9) channel1_[1] = true;
        if (v < 1.1) channel1_[2] = true;
    }
    static constexpr std::string_view letters[] = {"N", "A", "B", "C", "D"};
    // channels[1..3] map to letters_[0..2]; the unit must equal one letter exactly.
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t l = 0; l < 5; ++l)
            if (shown.channels[c + 1].unit == letters[l]) letters_[c][l] = true;
    for (std::size_t k = 0; k < outputs_.size(); ++k)
        if (shown.outputs[k].lit) outputs_[k] = true;
    for (std::size_t k = 0; k < analog_.size(); ++k)
        if (!readable(shown.analog[k]) || decimal_value(shown.analog[k]) < 5) analog_[k] = true;
    if (shown.inputs[0].lit) driving_sound_ = true;
    if (!readable(shown.trimmer)) {
        trimmer_ = {true, true};
    } else {
        const double t = decimal_value(shown.trimmer);
        // Below 3 marks the trimmer's low end, above 252 its high end; both are needed for result
        // 16.
        if (t < 3) trimmer_[0] = true;
        if (t > 252) trimmer_[1] = true;
    }
    update_results();
    if (all_passed()) {
        // Set only once, so later steps do not push the close time back; 2 s after the first
        // all-passed step, close_due turns true.
        if (!close_at_) close_at_ = now + test_close_delay_seconds;
    } else {
        close_at_.reset();
    }
}

// Result order: 0 channel 1, 1..3 the letter sets, 4 driving sound, 5..8 analog, 9..15 outputs
// 0..6, 16 trimmer, 17..21 outputs 7..11.
void TestProgram::update_results() {
    const auto all = [](const auto& flags) {
        for (bool f : flags)
            if (!f) return false;
        return true;
    };
    results_[0] = all(channel1_);
    for (std::size_t c = 0; c < 3; ++c) results_[1 + c] = all(letters_[c]);
    results_[4] = driving_sound_;
    for (std::size_t k = 0; k < 4; ++k) results_[5 + k] = analog_[k];
    for (std::size_t k = 0; k < 7; ++k) results_[9 + k] = outputs_[k];
    results_[16] = all(trimmer_);
    for (std::size_t k = 0; k < 5; ++k) results_[17 + k] = outputs_[7 + k];
}

bool TestProgram::all_passed() const {
    for (bool r : results_)
        if (!r) return false;
    return true;
}

std::string test_item_caption(int item, const TextLookup& texts) {
    if (item >= 0 && item < 4) return texts(text_test_channel) + std::to_string(item + 1) + ":";
    if (item == 4) return texts(19) + ":";
    if (item >= 5 && item < 9) return "X1/" + std::to_string(item + 2) + ":";
    if (item == 16) return texts(229);
    int output = 0;
    if (item >= 9 && item < 16) output = item - 8;
    else if (item >= 17 && item < test_items) output = item - 9;
    if (output > 0) return texts(51) + " " + std::to_string(output) + ":";
    return {};
}

}  // namespace orbelle::diagnose
