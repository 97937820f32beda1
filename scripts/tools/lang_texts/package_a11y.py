"""Texts of the desktop integration: the project argument, joystick input, accessible names (ids 1613..1659)."""

CLI = "orbelle --help"
SIM = "sound simulation"

TEXTS = [
    (1613, "dieses Projekt statt des zuletzt geöffneten öffnen (Doppelklick auf eine .zor-Datei)",
     "open this project instead of the last one (a double click on a .zor file)",
     "orbelle --help: a project file named on the command line", CLI),
    (1614, "Soundzeilen blättern", "Scroll the sound rows",
     "accessible name of the sound pages' scroll bar (read by screen readers)", "sound pages"),
    (1615, "Sender/Joystick...", "Transmitter/joystick...", "button in the simulation window that opens the assignment", SIM),
    (1616, "Sender und Joystick zuordnen", "Assign transmitter and joystick", "title of the assignment dialog", SIM),
    (1617, "Kein Sender und kein Joystick angeschlossen. Ein angeschlossenes Gerät wird sofort erkannt.",
     "No transmitter or joystick is connected. A device plugged in is noticed at once.",
     "assignment dialog without a device", SIM),
    (1618, "Steuerknüppel bewegen oder Taste drücken für: %1", "Move the stick or press the button for: %1",
     "assignment dialog while it waits; %1 is the control", SIM),
    (1619, "Bedienelement", "Control", "column heading of the assignment dialog", SIM),
    (1620, "Zugeordnet", "Assigned", "column heading of the assignment dialog", SIM),
    (1621, "Zuordnen", "Assign", "button in each row of the assignment dialog", SIM),
    (1622, "Entfernen", "Remove", "button in each row of the assignment dialog", SIM),
    (1623, "Achse %1", "Axis %1", "an assigned joystick axis; %1 counts from 1", SIM),
    (1624, "Taste %1", "Button %1", "an assigned joystick button; %1 counts from 1", SIM),
    (1625, "Geschwindigkeitsregler %1", "Speed slider %1", "slider of the simulation in the assignment dialog", SIM),
    (1626, "Fahrsound %1 ein/aus", "Driving sound %1 on/off", "drive button in the assignment dialog", SIM),
    (1627, "Zusatzsound %1", "Additional sound %1", "sound button in the assignment dialog", SIM),
    (1628, "Angeschlossen: ", "Connected: ", "assignment dialog, before the device names", SIM),
]
