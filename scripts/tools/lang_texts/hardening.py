"""Texts for damaged or unwritable files: the settings file recovery (ids 1800..1849)."""

STATUS = "status line of the main window"

TEXTS = [
    (1800, "Die Einstellungsdatei ist beschädigt oder nicht lesbar, das Programm startet mit den Grundeinstellungen: ",
     "The settings file is damaged or cannot be read; the program starts with its default settings: ",
     "start-up: soundmodul.ini could not be used, followed by the file and the cause", STATUS),
    (1801, "Die Einstellungen können nicht gespeichert werden: ",
     "The settings cannot be saved: ",
     "soundmodul.ini could not be written (read-only folder, full disk), followed by the cause; shown once", STATUS),
]
