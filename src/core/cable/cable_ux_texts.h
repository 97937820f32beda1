/*
 * Named text ids for cable activity, handed to the session's text lookup. The values run without
 * gaps from 1350 to 1376.
 */
#pragma once
// Ids of the texts that tell what the cable is doing (1350 .. 1399).
namespace orbelle::cable {

// rs232_port_open shows this text both as the status line and at the head of the message box when
// the search finds no module.
inline constexpr int text_search_found_nothing = 1350;
inline constexpr int text_no_sound_table_yet = 1351;
inline constexpr int text_step_remote_on = 1352;
inline constexpr int text_step_switch = 1353;
inline constexpr int text_step_remote_off = 1354;
inline constexpr int text_function_not_remote = 1355;
inline constexpr int text_allowed_are = 1356;
inline constexpr int text_cancel_button = 1357;
// Used alongside the ids that follow for the outcome of a cancelled or partial transfer.
inline constexpr int text_transfer_cancelled = 1358;
inline constexpr int text_card_write_cancelled = 1359;
inline constexpr int text_sounds_sent = 1360;
inline constexpr int text_n_of_m = 1361;
inline constexpr int text_not_sent = 1362;
inline constexpr int text_sounds_written = 1363;
inline constexpr int text_not_written = 1364;
inline constexpr int text_table_names_complete = 1365;
inline constexpr int text_transfer_failed = 1366;
inline constexpr int text_card_write_failed = 1367;
inline constexpr int text_cancel_requested = 1368;
inline constexpr int text_configuration_not_sent = 1369;
inline constexpr int text_not_a_port = 1370;
inline constexpr int text_next_transfer_searches = 1371;
inline constexpr int text_resaved = 1372;
inline constexpr int text_resave_skipped = 1373;
inline constexpr int text_not_a_folder = 1374;
inline constexpr int text_resave_all_help = 1375;
inline constexpr int text_sounds_not_sent = 1376;

}  // namespace orbelle::cable
