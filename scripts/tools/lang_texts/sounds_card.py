"""Texts of the sound checks, the conversion and the card write (ids 1100..1149)."""

SND = "sound pages"
CARD = "SD card"
MSG = "message box"
CLI = "orbelle-cli"

TEXTS = [
    (1100, "' enthält keinen Datenblock ('data').", "' has no data chunk ('data').",
     "sound check: no data chunk in the first 5000 bytes, after text 292 and the path", SND + ", " + MSG),
    (1101, "' ist ein Ordner und keine WAV-Datei.", "' is a folder, not a WAV file.",
     "sound check: a folder named like a WAV file, after text 292 and the path", SND + ", " + MSG),
    (1102, "' kann nicht gelesen werden (keine Leseberechtigung oder Lesefehler).",
     "' cannot be read (no read permission or a read error).",
     "sound check: unreadable file, after text 292 and the path", SND + ", " + MSG),
    (1103, "Keine Firmware-Datei gewählt: 'firmware.bin' auf der SD-Karte bleibt unverändert.",
     "No firmware file chosen: 'firmware.bin' on the SD card is left as it is.",
     "status after the card write without a firmware file", CARD),
    (1104, "Die Firmware-Datei '", "The firmware file '",
     "firmware file refused, before the path", CARD + ", " + CLI + ", " + MSG),
    (1105, "' beginnt nicht mit einem vierstelligen Versionskennzeichen (z. B. 160b).",
     "' does not start with a four-character version code (e.g. 160b).",
     "firmware file refused: no version code, after the path", CARD + ", " + CLI + ", " + MSG),
    (1106, "' kann nicht gelesen werden oder ist zu groß.", "' cannot be read or is too large.",
     "firmware file refused: unreadable, after the path", CARD + ", " + CLI + ", " + MSG),
    (1107, "Die Datenträgerbezeichnung der SD-Karte wurde nicht geändert.",
     "The volume label of the SD card was left as it was.",
     "status of the quick card write when the label cannot be set", CARD),
    (1108, "SD-Karte fertig geschrieben.", "SD card written.",
     "status at the end of a card write", CARD + ", " + CLI),
    (1109, "Die SD-Karte wurde nicht formatiert. Bitte mit der Datenträgerverwaltung des Systems als FAT32 formatieren.",
     "The SD card was not formatted. Please format it as FAT32 with the system's disk utility.",
     "after the format question was answered Yes where no formatting is offered", CARD + ", " + CLI),
    (1110, "Sound-Nr.", "Slot", "check: column heading of the slot number", CLI),
    (1111, "Länge", "Length", "check: column heading of the playing time", CLI),
    (1112, "Datei", "File", "check: column heading of the file", CLI),
    (1113, "in Ordnung", "ok", "check: finding of a good sound", CLI),
    (1114, "fehlt", "missing", "check: finding of a missing file", CLI),
    (1115, "abgelehnt", "refused", "check: finding of a refused file", CLI),
    (1116, "passt nicht auf die SD-Karte", "does not fit on the SD card", "check: finding of a file beyond the card size", CLI),
    (1117, "Alle Sounds in Ordnung.", "All sounds are fine.", "check: last line when every sound passed", CLI),
    (1118, "Byte", "bytes", "check: after the number of bytes of the memory use", CLI),
    (1119, "Mindestens ein Sound wurde nicht angenommen.", "At least one sound was not accepted.",
     "check and card write: a sound was refused or is missing", CLI + ", " + CARD),
]
