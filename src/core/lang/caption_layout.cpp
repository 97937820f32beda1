// The language- and mode-dependent parts of the caption layout.
#include <string_view>

#include "core/lang/text_table.h"

namespace orbelle {
namespace {

struct PlacementRow {
    std::string_view language;
    CaptionPlacement placement;
};

// Twips; the number boxes sit in the blank space the captions of each language leave.
constexpr PlacementRow placements[] = {
    {"Deutsch", {1240, 2280, 4080, 540, 3855}},
    {"English", {2040, 2280, 4080, 540, 3855}},
    {"Francais", {2270, 2380, 4900, 510, 4855}},
    {"Dansk", {1570, 1480, 3540, 540, 3355}},
};

SwitchInputRow shown(const char* connector, bool visible = true) { return {visible, connector}; }

}  // namespace

std::optional<CaptionPlacement> caption_placement(const std::string& language) {
    for (const PlacementRow& row : placements)
        if (row.language == language) return row.placement;
    return std::nullopt;
}

std::array<SwitchInputRow, 6> switch_input_rows(OperatingMode mode, bool two_motors) {
    const bool one_motor = !two_motors;
    switch (mode) {
        case OperatingMode::analog:
            // X1/6 and X1/7 drive the second motor when there is one.
            return {shown(" X2/1:"), shown(" X2/2:"), shown(" X2/3:"), shown(" X2/4:"),
                    shown(" X1/6:", one_motor), shown(" X1/7:", one_motor)};
        case OperatingMode::digital:
        case OperatingMode::dmv:
        case OperatingMode::ruroriruvire:
            return {shown(" X1/4:"), shown(" X1/5:"), shown(" X1/6:"), shown(" X1/7:"), SwitchInputRow{},
                    SwitchInputRow{}};
        case OperatingMode::mix:
            return {SwitchInputRow{}, SwitchInputRow{}, shown(" X1/6:", one_motor), shown(" X1/7:", one_motor),
                    SwitchInputRow{}, SwitchInputRow{}};
    }
    return {};
}

}  // namespace orbelle
