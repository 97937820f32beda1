"""Texts of the function picker and the curve editors (ids 1270..1299)."""

PICK = "function picker"

TEXTS = [
    (1270, "OK", "OK", "picker: button that takes the chosen function", PICK),
]
