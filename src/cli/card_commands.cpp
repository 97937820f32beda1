// Card verbs: write-card and check. They check, convert and write exactly as
// the window does; questions are answered by --yes, otherwise "No".
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cable_interaction.h"
#include "cli/cli_texts.h"
#include "core/cable/cable_ux_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/model/flag_options.h"
#include "core/sdcard/card_write.h"
#include "core/sounds/wav_check.h"
#include "core/text/numbers.h"

namespace orbelle::cli {
namespace {

constexpr int text_memory_use = 31;
constexpr int text_heading_slot = 1110;
constexpr int text_heading_length = 1111;
constexpr int text_heading_file = 1112;
constexpr int text_finding_ok = 1113;
constexpr int text_finding_missing = 1114;
constexpr int text_finding_refused = 1115;
constexpr int text_finding_card_full = 1116;
constexpr int text_all_fine = 1117;
constexpr int text_bytes = 1118;
constexpr int text_not_accepted = 1119;

// Status lines go to stderr as they change; the block progress of one sound
// is shown once per block.
class CardInteraction : public StderrInteraction {
public:
    explicit CardInteraction(Answer answer) : StderrInteraction(answer) {}
    void status(const std::string& text) override {
        const std::string line = plain(text);
        if (line.empty() || line == last_) return;
        last_ = line;
        std::cerr << line << (line.back() == '\n' ? "" : "\n");
    }

private:
    std::string last_;
};

// Collects nothing and asks nothing: the check lists its findings itself.
class QuietInteraction : public Interaction {
public:
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message&) override {}
};

int usage(const char* synopsis, const std::string& error = {}) { return usage_error(synopsis, error); }

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + " ";
}

std::string finding_text(SlotFinding::Kind kind) {
    switch (kind) {
        case SlotFinding::Kind::ok: return tx(text_finding_ok);
        case SlotFinding::Kind::missing: return tx(text_finding_missing);
        case SlotFinding::Kind::refused: return tx(text_finding_refused);
        case SlotFinding::Kind::card_full: return tx(text_finding_card_full);
        case SlotFinding::Kind::empty: break;
    }
    return {};
}

}  // namespace

int write_card(const Args& args) {
    const char* synopsis = "write-card PROJECT.zor CARD_DIR [--quick] [--firmware FILE] [--skip-missing] [--yes]";
    CardWriteOptions options;
    bool yes = false;
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--quick") options.quick = true;
        else if (a == "--yes") yes = true;
        else if (a == "--skip-missing") {
            options.skip_unusable_sounds = true;
            options.report_missing_sounds = false;  // each slot left out gets its line instead
        } else if (a == "--firmware") {
            if (i + 1 >= args.size()) return usage(synopsis, needs_value(a));
            options.firmware_file = args[++i];
        } else if (a.rfind("--", 0) == 0) return usage(synopsis, unknown_option(a));
        else rest.push_back(a);
    }
    if (rest.size() != 2) return usage(synopsis);

    CardInteraction ui(yes ? Answer::yes : Answer::no);
    const char separator = separator_from_environment();
    const std::optional<Project> project = load_project(rest[0], separator, ui);
    if (!project) return 1;
    options.project_file = rest[0];
    options.card_folder = rest[1];
    options.decimal_separator = separator;
    options.shown_decimal_separator = shown_separator();
    // Ctrl+C stops before the next file; the status line says what was written.
    const CtrlCCancel ctrl_c(tx(cable::text_cancel_requested));
    options.cancel_requested = &CtrlCCancel::requested;
    const CardWriteResult result = orbelle::write_card(*project, options, ui, text_lookup(texts()));
    if (result.cancelled) return exit_cancelled;
    // Every failure has shown its message; the last status line says it was written.
    return result.ok ? 0 : 1;
}

int check_project(const Args& args) {
    const char* synopsis = "check PROJECT.zor";
    Args rest;
    for (const std::string& a : args) {
        if (a.rfind("--", 0) == 0) return usage(synopsis, unknown_option(a));
        rest.push_back(a);
    }
    if (rest.size() != 1) return usage(synopsis);

    StderrInteraction loading;
    const char separator = separator_from_environment();
    std::optional<Project> project = load_project(rest[0], separator, loading);
    if (!project) return 1;

    SoundCheckOptions options;
    options.decimal_separator = shown_separator();  // the lengths are only shown
    options.report_missing = false;
    options.stop_at_refusal = false;
    options.card_size = 1e300;  // the card is not known here; the memory use is shown instead
    QuietInteraction quiet;
    const SoundCheckResult result = check_sounds(*project, options, quiet, text_lookup(texts()));

    std::cout << padded(tx(text_heading_slot), 9) << padded(tx(text_heading_length), 10) << tx(text_heading_file)
              << "\n";
    for (const SlotFinding& f : result.findings) {
        if (f.kind == SlotFinding::Kind::empty) continue;
        char slot[8];
        std::snprintf(slot, sizeof slot, "%03d", f.slot);
        const SoundSlot& s = project->sound(f.slot);
        const std::string length = f.kind == SlotFinding::Kind::ok ? s.length_text : "-";
        std::cout << padded(slot, 9) << padded(length, 10) << f.file << "  (" << finding_text(f.kind) << ")\n";
        if (!f.message.empty()) std::cout << "    " << StderrInteraction::plain(f.message) << "\n";
    }
    // With the backup on the card the sounds are there twice.
    std::uint64_t total = result.sound_bytes_total;
    if (project->flag(Flag::project_copy_on_card)) total *= 2;
    std::cout << tx(text_memory_use) << " " << total << " " << tx(text_bytes) << " ("
              << format_number(static_cast<double>(total) / 1e6, "0.0", shown_separator()) << " MB)\n";
    if (!result.ok) {
        std::cerr << "orbelle-cli: " << tx(text_not_accepted) << "\n";
        return 1;
    }
    std::cout << tx(text_all_fine) << "\n";
    return 0;
}

}  // namespace orbelle::cli
