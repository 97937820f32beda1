#pragma once
// show_memory_use: how much of the card the project's sounds fill, as the bar
// and percentage of the card frame show it. With "Projekt-Kopie immer auf
// SD-Karte speichern" the backup folder holds every sound a second time.
#include <QString>
#include <cstdint>

#include "core/model/project.h"

namespace orbelle::gui {

class MainWindow;

struct MemoryUse {
    double total_bytes = 0;  // what the card must hold
    double ratio = 0;        // total / card size; above 1 the sounds do not fit
    QString percent_text;    // "12,34 %"
};

MemoryUse memory_use(std::uint64_t sound_bytes_total, bool backup_on_card, double card_size,
                     char decimal_separator);

// Refreshes the bar and the percentage of the window's card frame.
void show_memory_use(MainWindow& window);

}  // namespace orbelle::gui
