/*
 * Computes how much of the card the project's sounds take and shows it in the card frame's bar and
 * percentage label. memory_use only calculates: it doubles the byte total when a backup copy also
 * goes on the card, divides by the card size and formats the percent with the given decimal
 * separator. show_memory_use gathers those inputs from the window, its project and settings, and
 * writes the result to the frame.
 */
#include "gui/card/memory_display.h"

#include <QLabel>
#include <QLocale>

#include "core/sounds/wav_check.h"
#include "core/text/numbers.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/shell_frames.h"
#include "gui/widgets/memory_bar.h"

namespace orbelle::gui {

MemoryUse memory_use(std::uint64_t sound_bytes_total, bool backup_on_card, double card_size,
                     char decimal_separator) {
    MemoryUse use;
    // With the backup on the card every sound is stored twice, so 300,000,000 sound bytes become
    // 600,000,000.
    use.total_bytes = static_cast<double>(sound_bytes_total) * (backup_on_card ? 2 : 1);
    // A card of unknown size counts as full as soon as anything is on it.
    use.ratio = card_size > 0 ? use.total_bytes / card_size : (use.total_bytes > 0 ? 1 : 0);
    // Example: 600,000,000 bytes on a 2,000,000,000 byte card give 600,000,000 / 20,000,000 = 30,
    // shown as "30,00 %" with ','; an unknown size gives 0 or 100.
    const double percent = card_size > 0 ? use.total_bytes / (card_size / 100) : use.ratio * 100;
    use.percent_text = qs(format_number(percent, "0.00", decimal_separator)) + QStringLiteral(" %");
    return use;
}

void show_memory_use(MainWindow& window) {
    const Project& project = window.document().project();
    const char separator = window.shown_decimal_separator();
    const MemoryUse use = memory_use(sound_bytes_total(project), project.flag(Flag::project_copy_on_card),
                                     window.settings.sd_size, separator);
    CardFrame* frame = window.card_frame();
    // The ratio is passed on unclamped, so it may exceed 1 when the sounds do not fit.
    frame->memory_bar()->set_ratio(use.ratio);
    frame->memory_label()->setText(use.percent_text);
}

}  // namespace orbelle::gui
