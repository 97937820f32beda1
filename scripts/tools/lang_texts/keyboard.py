"""Texts of working the program with the keyboard alone (ids 1250..1269)."""

TEXTS = [
    (1250, "Karten&größe wählen", "Choose card si&ze",
     "'SD-Karte' menu item: shows the card size list (otherwise opened by a click on the card frame's caption) "
     "and puts the keyboard on it", "main window, SD card menu"),
]
