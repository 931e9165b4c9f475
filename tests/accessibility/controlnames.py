"""What a screen reader is told of the form, on the desktop and in the page
alike: the controls' German names, and the info page's table of elements
with their wavelengths in nm, top to bottom, as the picture shows it."""

SCROLL_BAR = "Pixel"
READOUT = "Pixelnummer"
INFO = "Info"
END = "Ende"
BACK = "Zurück"
OVERVIEW = "Übersicht"
MAGNIFIER = "Lupe"
INFO_PICTURE = "Erklärung und Tabelle der Elemente"

TABLE_HEADER = ["Element", "Wellenlänge in nm"]
ELEMENT_TABLE = [
    ("Wasserstoff (H)", ["656,28 (Hα)", "486,13 (Hβ)", "434,05 (Hγ)", "410,17 (Hδ)"]),
    ("Natrium (Na)", ["589,59", "588,99"]),
    ("Magnesium (Mg)", ["552,8", "528,80", "517,27und 516,73"]),
    ("Kalzium (Ca)", ["610,27", "585,70", "422,67", "396,85", "393,37"]),
    ("Eisen (Fe)", ["532,80", "527,00", "468,80"]),
    ("Nickel (Ni)", ["547,69"]),
    ("Sauerstoff (O2 - Erdatmosphäre)", ["627,66"]),
]
