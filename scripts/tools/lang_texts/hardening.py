"""Texts for damaged, odd or unwritable files and busy devices: the settings file recovery, the
exclusive serial port, files that are not regular files (ids 1800..1849)."""

STATUS = "status line of the main window"
CABLE = "message box of a cable command; orbelle-cli error line"

TEXTS = [
    (1800, "Die Einstellungsdatei ist beschädigt oder nicht lesbar, das Programm startet mit den Grundeinstellungen: ",
     "The settings file is damaged or cannot be read; the program starts with its default settings: ",
     "start-up: soundmodul.ini could not be used, followed by the file and the cause", STATUS),
    (1801, "Die Einstellungen können nicht gespeichert werden: ",
     "The settings cannot be saved: ",
     "soundmodul.ini could not be written (read-only folder, full disk), followed by the cause; shown once", STATUS),
    (1802, "Die Schnittstelle wird gerade von einem anderen Programm oder einer anderen Übertragung benutzt. "
           "Bitte warten, bis sie frei ist, oder das andere Programm schließen.",
     "The port is in use by another program or another transfer. Wait until it is free, or close the other program.",
     "the serial port is held for exclusive use elsewhere; followed by the port and the cause", CABLE),
    (1803, "keine normale Datei (eine Pipe oder ein Gerät)", "not a regular file (a pipe or a device)",
     "cause of a file error: the named file is a FIFO, device or socket and is not opened", "file messages"),
    (1804, "Datei zu groß", "file too large",
     "cause of a file error: the file is larger than any file of its kind can be", "file messages"),
    (1805, "kein Platz mehr auf der Karte", "no space left on the card",
     "cause of a card write error: the card filled up while a file was written to it", "card write message"),
    (1806, "Ein Pfad in der Einstellungsdatei war länger als jeder mögliche Pfad und wurde gekürzt.",
     "A path in the settings file was longer than any possible path and has been cut.",
     "start-up: soundmodul.ini held a value another program wrote beyond the length limit; shown once", STATUS),
]
