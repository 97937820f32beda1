"""Texts of the data cable, the firmware update, the remote functions and the emulator."""

CABLE = "data cable"
CLI = "orbelle-cli"

TEXTS = [
    (1300, " an ", " found on ", "module found: between the version and the port name", CABLE),
    (1301, "Konfiguration übertragen.", "Configuration sent.", "cable transfer finished", CABLE + ", " + CLI),
    (1302, "Die Firmware des Soundmoduls ist aktuell.", "The sound module's firmware is up to date.",
     "firmware update: versions match", CABLE + ", " + CLI),
    (1303, "Das Soundmodul meldet eine zu lange Datei: Bytes ", "The sound module announces a file that is too long: bytes ",
     "download length above the bound, before the length", CABLE),
    (1304, "Der Dateiname ist länger als 12 Zeichen: ", "The file name is longer than 12 characters: ",
     "file header, before the name", CABLE),
    (1305, "Die zurückgelesene Firmware ist länger als das Abbild: Bytes ",
     "The firmware read back is longer than the image: bytes ", "firmware read-back, before the lengths", CABLE),
    (1306, "Das Firmware-Abbild kann nicht gelesen werden: ", "The firmware image cannot be read: ",
     "firmware image file, before the path and cause", CABLE + ", " + CLI),
    (1307, "Kein Soundmodul an der Schnittstelle gefunden: ", "No sound module found on the port: ",
     "identification failed, before the port", CLI),
    (1308, "Sounds übertragen.", "Sounds sent.", "sound transfer finished", CABLE + ", " + CLI),
    (1309, "Funktion geschaltet.", "Function switched.", "remote function switched", CLI),
    (1310, "Firmware installiert.", "Firmware installed.", "firmware update finished with install", CABLE + ", " + CLI),
    (1311, "Das Firmware-Abbild ist kürzer als seine Versionskennung (4 Bytes).",
     "The firmware image is shorter than its version code (4 bytes).", "firmware image too short", CABLE + ", " + CLI),
    (1312, "Die zurückgelesene Firmware weicht ab; sie wurde nicht installiert.",
     "The firmware read back differs; it was not installed.", "firmware read-back differs", CABLE + ", " + CLI),
    (1313, "Die Firmware-Aktualisierung wurde abgebrochen.", "The firmware update was cancelled.",
     "firmware update declined", CABLE + ", " + CLI),
    (1315, "DuverIRO - Test", "DuverIRO test", "caption of the DuverIRO test window", "bus test window"),
    (1316, "aus", "off", "DuverIRO test: function off", "bus test window"),
    (1317, "ein", "on", "DuverIRO test: function on", "bus test window"),
    (1318, "statisch", "static", "DuverIRO test: on while pressed", "bus test window"),
    (1319, "Geschwindigkeit", "Speed", "DuverIRO test: speed slider", "bus test window"),
    (1320, "Lautstärke", "Volume", "DuverIRO test: volume slider", "bus test window"),
    (1321, "SBUS-Test", "SBUS test", "caption of the S.BUS test window and its opening button", "bus test window"),
    (1322, "Senden", "Send", "S.BUS test: send the frame", "bus test window"),
    (1323, "Schnittstelle:", "Port:", "port choice of the bus test windows", "bus test window"),
]
