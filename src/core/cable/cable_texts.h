#pragma once
// Ids of the program's own texts of the data cable (1300 .. 1399).
namespace orbelle::cable {

inline constexpr int text_on_port = 1300;            // " an " (module found on port ...)
inline constexpr int text_data_cable_done = 1301;    // configuration sent
inline constexpr int text_firmware_same = 1302;      // firmware already up to date
inline constexpr int text_download_too_long = 1303;  // announced length above the bound
inline constexpr int text_name_too_long = 1304;      // file name longer than 12 characters
inline constexpr int text_readback_differs = 1305;   // read-back differs
inline constexpr int text_image_unreadable = 1306;   // firmware image file cannot be read
inline constexpr int text_no_module = 1307;          // port opened, no module (cli)
inline constexpr int text_sounds_done = 1308;        // sounds sent
inline constexpr int text_remote_switched = 1309;    // function switched (cli)
inline constexpr int text_firmware_updated = 1310;   // firmware installed
inline constexpr int text_image_too_short = 1311;    // firmware image without version code
inline constexpr int text_readback_wrong = 1312;     // read-back differs, not installed
inline constexpr int text_firmware_declined = 1313;  // user declined the update

inline constexpr int text_duveriro_caption = 1315;
inline constexpr int text_duveriro_off = 1316;
inline constexpr int text_duveriro_on = 1317;
inline constexpr int text_duveriro_static = 1318;
inline constexpr int text_duveriro_speed = 1319;
inline constexpr int text_duveriro_volume = 1320;
inline constexpr int text_sbus_caption = 1321;
inline constexpr int text_sbus_send = 1322;
inline constexpr int text_bus_port = 1323;

// Ids of the hardening texts (1800 .. 1849) the cable code shows.
inline constexpr int text_port_in_use = 1802;        // port held by another program or transfer

}  // namespace orbelle::cable
