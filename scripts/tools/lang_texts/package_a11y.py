"""Texts of the desktop integration: the project argument, joystick input, accessible names (ids 1613..1659)."""

CLI = "orbelle --help"

TEXTS = [
    (1613, "dieses Projekt statt des zuletzt geöffneten öffnen (Doppelklick auf eine .zor-Datei)",
     "open this project instead of the last one (a double click on a .zor file)",
     "orbelle --help: a project file named on the command line", CLI),
    (1614, "Soundzeilen blättern", "Scroll the sound rows",
     "accessible name of the sound pages' scroll bar (read by screen readers)", "sound pages"),
]
