"""Texts of the sound pages and of the card commands in the window (ids 1150..1199)."""

PAGES = "sound pages"
CARD = "card commands"

TEXTS = [
    # What starts a sound: the information label of the sound rows.
    (1150, "Schalteingang", "Switch input", "input name in a sound's trigger text", PAGES),
    (1151, "Funktion", "function", "multi-function entry in a sound's trigger text", PAGES),
    (1152, "Funktions-Sequenz", "Function sequence", "function-sequence step in a sound's trigger text", PAGES),
    (1153, "Schritt", "step", "function-sequence step in a sound's trigger text", PAGES),
    (1154, "-mal", " times", "DRQTS count in a sound's trigger text, after the number", PAGES),
    (1155, "Noch keinem Eingang zugeordnet (Seite Konfiguration).",
     "Not assigned to any input yet (configuration page).", "trigger text of an unassigned additional sound", PAGES),
    (1156, "Fahrsound 1: Gaskanal und Fahrsound ein/aus", "Driving sound 1: throttle channel and driving sound on/off",
     "trigger text of the driving-sound slots", PAGES),
    (1157, "Fahrsound 2: Gaskanal und Fahrsound 2 ein/aus",
     "Driving sound 2: throttle channel and driving sound 2 on/off", "trigger text of the driving-sound 2 slots", PAGES),
    (1158, "Rückwärtsfahrt (Gaskanal)", "Reversing (throttle channel)", "trigger text of the reversing sound", PAGES),
    (1159, "Bremsen (Gas wird zurückgenommen)", "Braking (throttle released)", "trigger text of the brake sound", PAGES),
    (1160, "Lenkkanal (Kurvenfahrt)", "Steering channel (cornering)", "trigger text of the curve-squeal sound", PAGES),
    (1161, "Blinker links oder rechts", "Left or right indicator", "trigger text of the indicator sound", PAGES),
    (1162, "Zufall: Pausen und Bedingungen der Zufallssounds (Konfiguration)",
     "Random: pauses and conditions of the random sounds (configuration)", "trigger text of the random sounds", PAGES),
    (1163, "Servobewegung", "Servo movement", "trigger text of the servo sounds", PAGES),
    (1164, "Hydraulikpumpe: Servobewegung", "Hydraulic pump: servo movement", "trigger text of the hydraulic pump", PAGES),
    (1165, "Akku wird geladen", "Battery charging", "trigger text of the charging sound", PAGES),
    (1166, "Akkuspannung unter der Warnschwelle", "Battery voltage below the warning level",
     "trigger text of the undervoltage sound", PAGES),
    (1167, "Einschalten des Soundmoduls", "Switching the sound module on", "trigger text of the power-on sound", PAGES),
    # Playing on the PC.
    (1170, "Kein Audiogerät gefunden: Sounds können auf diesem PC nicht abgespielt werden.",
     "No audio device found: sounds cannot be played on this PC.", "status line when a preview has no audio output", PAGES),
    (1171, "Sound kann nicht abgespielt werden: ", "The sound cannot be played: ",
     "status line when a preview fails, followed by the file and the cause", PAGES),
    # Card commands.
    (1175, "Firmware-Datei wählen ...", "Choose firmware file ...", "SD-card menu item: the firmware image to write", CARD),
    (1176, "Firmware-Dateien (*.bin)|*.bin|Alle Dateien (*.*)|*.*", "Firmware files (*.bin)|*.bin|All files (*.*)|*.*",
     "file filter of the firmware choice", CARD),
    (1177, "Firmware-Datei: ", "Firmware file: ", "status line after a firmware file was chosen, followed by the path", CARD),
    (1178, "Die SD-Karte mit einer Datenträgerverwaltung im Format FAT32 formatieren (zum Beispiel GNOME Disks oder KDE Partition Manager; im Terminal: mkfs.vfat -F 32 -n ZOR-TK-4 auf der ausgehängten Partition).",
     "Format the SD card as FAT32 with a disk utility (for example GNOME Disks or KDE Partition Manager; in a terminal: mkfs.vfat -F 32 -n ZOR-TK-4 on the unmounted partition).",
     "message of the format command when no disk utility is installed", CARD),
    (1179, "Datenträgerverwaltung gestartet: bitte die SD-Karte dort im Format FAT32 formatieren.",
     "Disk utility started: please format the SD card as FAT32 there.", "status line after the disk utility was started", CARD),
    (1181, "Schreibe auf die SD-Karte ...", "Writing to the SD card ...", "status line while the card write starts", CARD),
]
