#pragma once
// Captions of the configuration pages. The module's texts give many of them an
// id of their own; the rest live in the program's ids 1200..1269, where one id
// holds the captions of one frame as pieces separated by "|" (so a frame's
// words stay together for a translator). A caption remembers its German text:
// it shows whenever the language file has no such id or piece.
#include <QString>
#include <QStringList>

#include "core/lang/text_table.h"

namespace orbelle::gui {

struct Caption {
    int id = 0;
    int piece = -1;             // -1: the whole text
    const char* german = "";    // built-in caption (UTF-8)
};

// The caption as the current table gives it, or its German text.
QString caption_text(const TextTable& texts, const Caption& caption);

// Piece `piece` of a "|"-separated text; empty when the text has fewer pieces.
QString text_piece(const QString& text, int piece);

// Ids of the program's own captions on the configuration pages.
namespace page_text {
inline constexpr int mode_frame = 1200;      // "Riziruziva-Konfiguration" and its options
inline constexpr int volume = 1201;
inline constexpr int battery = 1202;
inline constexpr int wav_player = 1203;
inline constexpr int bus = 1204;
inline constexpr int drive_options = 1205;
inline constexpr int drive_options_2 = 1206;
inline constexpr int drive_sound_2 = 1207;
inline constexpr int random = 1208;
inline constexpr int lights = 1209;
inline constexpr int lights_2 = 1210;
inline constexpr int outputs = 1211;
inline constexpr int channels = 1212;
inline constexpr int trigger_delays = 1213;
inline constexpr int varnik = 1214;
inline constexpr int drqts = 1215;
inline constexpr int servos = 1216;
inline constexpr int twb3 = 1217;
inline constexpr int twb3_2 = 1218;
inline constexpr int pages = 1219;           // frame captions shared by pages
inline constexpr int steps_up = 1230;        // "Stufen +:" of the light switch
inline constexpr int steps_down = 1231;      // "Stufen -:"
inline constexpr int reset = 1232;           // "Zurücksetzen"
inline constexpr int extended_travel = 1233; // "Erweiterter Servoweg (0,700 - 2,300ms)"
inline constexpr int sound_on_movement = 1234;
inline constexpr int sound_not_at_rest = 1235;
inline constexpr int on_suffix = 1236;       // " ein" after "Servo 1 Sequenz"
inline constexpr int once_immediate_stop = 1237;  // function-sequence modes 1 and 3
inline constexpr int loop_immediate_stop = 1238;
}  // namespace page_text

}  // namespace orbelle::gui
