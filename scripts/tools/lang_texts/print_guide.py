"""Texts of the printout, the demo project and the user guide (ids 1600..1699)."""

PRINT = "printout"
WIN = "main window, Datei menu"

TEXTS = [
    (1600, " x in Position A:", " x in position A:", 'printout: DRQTS position label after the count ("1 x in Position A:")', PRINT),
    (1601, " x in Position D:", " x in position D:", "printout: DRQTS position label after the count", PRINT),
    (1602, "%d.%m.%Y", "%Y-%m-%d", "printout of orbelle-cli: date pattern (strftime) beside the title", PRINT),
    (1603, "Druckvorschau...", "Print preview...", "menu item: preview of the function-assignment printout", WIN),
    (1604, "Funktionsbelegung als PDF speichern...", "Save function assignment as PDF...", "menu item: printout as a PDF file", WIN),
    (1605, "PDF-Dateien (*.pdf)", "PDF files (*.pdf)", "file dialog filter of the PDF save", WIN),
    (1606, "Die Datei konnte nicht geschrieben werden:", "The file could not be written:", "message: PDF save failed, then path and reason", WIN),
    (1607, "Funktionsbelegung gespeichert:", "Function assignment saved:", "status line after the PDF save, then the path", WIN),
    (1608, "Demoprojekt öffnen", "Open demo project", "menu item: opens the demo project delivered with the program", WIN),
    (1609, "Das Demoprojekt wurde nicht gefunden:", "The demo project was not found:", "message: demo project missing, then the folders searched", WIN),
    (1610, "Anleitung", "User guide", "title of the user guide window (help menu, when no maker's manual is present)", "help menu"),
    (1611, "Funktionsbelegung gedruckt.", "Function assignment printed.", "status line after printing", WIN),
    (1612, "Das Projekt wurde nicht gedruckt.", "The project was not printed.", "orbelle-cli print: after the path of a project that could not be read", PRINT),
]
