#pragma once
// Ids of the program's own texts of the diagnose (1400 .. 1499).
namespace orbelle::diagnose {

inline constexpr int text_test_channel = 1400;       // "Prop. #" before the channel number
inline constexpr int text_ok = 1401;
inline constexpr int text_not_ok = 1402;
inline constexpr int text_question_speaker = 1403;
inline constexpr int text_question_leds = 1404;
inline constexpr int text_overall = 1405;
inline constexpr int text_test_box = 1406;
inline constexpr int text_open_file = 1407;
inline constexpr int text_export_csv = 1408;
inline constexpr int text_plot = 1409;
inline constexpr int text_window_title = 1410;
inline constexpr int text_file_unreadable = 1411;    // "... cannot be read: " before the path
inline constexpr int text_not_found = 1412;
inline constexpr int text_no_permission = 1413;
inline constexpr int text_is_folder = 1414;
inline constexpr int text_no_records = 1415;
inline constexpr int text_partial_record = 1416;
inline constexpr int text_records = 1417;           // " Datensätze" after a count
inline constexpr int text_csv_written = 1418;
inline constexpr int text_csv_failed = 1419;
inline constexpr int text_upload_no_address = 1420;
inline constexpr int text_upload_sent = 1421;
inline constexpr int text_plot_speed = 1422;
inline constexpr int text_plot_battery = 1423;
inline constexpr int text_plot_current = 1424;
inline constexpr int text_plot_twb3_current = 1425;
inline constexpr int text_plot_channel1 = 1426;
inline constexpr int text_plot_channel2 = 1427;
inline constexpr int text_plot_channel3 = 1428;
inline constexpr int text_plot_channel4 = 1429;
inline constexpr int text_plot_stage_position = 1430;
inline constexpr int text_exporting = 1431;
inline constexpr int text_cancel = 1432;
inline constexpr int text_record = 1433;            // "Datensatz " before a number
inline constexpr int text_unreadable = 1434;        // reason: the file cannot be read
inline constexpr int text_no_card = 1435;           // recorded diagnose without a card
inline constexpr int text_file_filter = 1436;
inline constexpr int text_csv_filter = 1437;
inline constexpr int text_port_failed = 1438;       // cli: the port cannot be opened
inline constexpr int text_live_stopped = 1439;      // the live diagnose ended after its failure
inline constexpr int text_upload_title = 1440;
inline constexpr int text_firmware = 1441;
inline constexpr int text_speed_row = 1442;
inline constexpr int text_sounds = 1443;
inline constexpr int text_hysteresis = 1444;
inline constexpr int text_speed2 = 1445;
inline constexpr int text_stage_position = 1446;
inline constexpr int text_test_frame = 1447;

}  // namespace orbelle::diagnose
