"""Texts of the sound import, loudness and waveform (ids 1182..1199 and 1580..1599)."""

PAGES = "sound pages"
CLI = "orbelle-cli import-sound, loudness"
BOTH = PAGES + ", " + CLI

TEXTS = [
    # Window: import, loudness, waveform.
    (1182, "Importieren", "Import", "button of a refused WAV file's message: convert the file", PAGES),
    (1183, "Das Programm kann die Datei in eine WAV-Datei umwandeln, die das Soundmodul abspielt (16 Bit, mono, 44100 Hz). "
           "Die Kopie kommt in den Ordner \"sounds\" neben dem Projekt; die Datei selbst bleibt unverändert.",
     "The program can convert the file into a WAV file the sound module plays (16 bit, mono, 44100 Hz). "
     "The copy goes into the folder \"sounds\" beside the project; the file itself stays as it is.",
     "refused WAV file's message, after the reason, before the Import button", PAGES),
    (1184, "Sound importieren", "Import sound", "title of import messages", PAGES),
    (1185, "Die Datei kann nicht importiert werden: ", "The file cannot be imported: ",
     "import error, followed by the path, a line break and the cause", PAGES),
    (1186, "Importiert: ", "Imported: ", "status line after an import, followed by the new file's path", PAGES),
    (1187, "Audiodateien", "Audio files", "file-dialog filter name of the importable formats", PAGES),
    (1188, "Lautheit angleichen ...", "Match loudness ...", "button below the sound rows", PAGES),
    (1189, "Die angehakten Sounds spielen danach gleich laut: ihre Lautstärken werden auf die mittlere Lautheit der "
           "Auswahl gesetzt (im Bereich 10 - 300 %, ohne Übersteuerung).",
     "The ticked sounds then play equally loud: their volumes are set to the middle loudness of the choice "
     "(within 10 - 300 %, without clipping).",
     "explanation at the top of the match-loudness window", PAGES),
    (1190, "Diese Sounds erreichen die Ziel-Lautheit von %1 LUFS nicht:",
     "These sounds cannot reach the target loudness of %1 LUFS:",
     "match-loudness result, %1 = target; the slots follow, one a line", PAGES),
    (1191, " (Lautstärke-Bereich 10 - 300 %)", " (volume range 10 - 300 %)",
     "match-loudness result: why a slot missed the target", PAGES),
    (1192, " (lauter würde übersteuern)", " (louder would clip)",
     "match-loudness result: why a slot missed the target", PAGES),
    (1193, " (still)", " (silent)", "match-loudness result: a slot without sound", PAGES),
    (1194, "Wellenform ...", "Waveform ...", "button below the sound rows; title of the waveform window", PAGES),
    (1195, "Schleifen-Übergang: Ende -> Anfang", "Loop join: end -> start",
     "caption of the enlarged loop join in the waveform window", PAGES),
    (1196, "LUFS / dBTP", "LUFS / dBTP", "heading of the loudness column of the sound rows", PAGES),
    (1197, "Integrierte Lautheit (EBU R128) in LUFS / True Peak in dBTP, bei Lautstärke 100 % "
     "(–: kürzer als 0,4 s, Lautheit nicht messbar)",
     "Integrated loudness (EBU R128) in LUFS / true peak in dBTP, at volume 100 % "
     "(–: shorter than 0.4 s, loudness cannot be measured)",
     "tooltip of the loudness column", PAGES),
    (1198, "Lautstärken gesetzt: alle angehakten Sounds spielen mit %1 LUFS.",
     "Volumes set: all ticked sounds play at %1 LUFS.", "status line after matching loudness, %1 = target", PAGES),
    (1199, "Sprung am Schleifen-Übergang: %1 % des Vollausschlags", "Jump at the loop join: %1 % of full scale",
     "waveform window, %1 = the step between the last and the first sample", PAGES),
    # orbelle-cli and shared messages.
    (1580, "eine Audiodatei (WAV, FLAC, Ogg, MP3, AIFF ...) in eine WAV-Datei umwandeln, die das Modul abspielt: "
           "16 Bit, mono, 44100 Hz (oder 22050)",
     "convert any audio file (WAV, FLAC, Ogg, MP3, AIFF ...) into a WAV file the module takes: 16 bit, mono, "
     "44100 Hz (or 22050)", "help line of import-sound", CLI),
    (1581, "für jede Datei die integrierte Lautheit (EBU R128) in LUFS und den True Peak in dBTP ausgeben",
     "print each file's integrated loudness (EBU R128) in LUFS and true peak in dBTP", "help line of loudness", CLI),
    (1582, "--rate muss 44100 oder 22050 sein", "--rate must be 44100 or 22050", "usage error of import-sound", CLI),
    (1583, "Geschrieben: ", "Written: ", "import-sound result, followed by the file and its length", CLI),
    (1584, "Pegel um %1 dB gesenkt: die Abmischung würde sonst übersteuern.",
     "Level lowered by %1 dB: the mix-down would clip otherwise.", "import result, %1 = decibels", BOTH),
    (1585, "Alle Dateien", "All files", "file-dialog filter name", PAGES),
    (1586, "Kein Sound in diesem Slot.", "No sound in this slot.", "waveform window of an empty slot", PAGES),
    (1590, "die Audio-Bibliotheken (libsndfile, libsoxr, libebur128) sind nicht installiert, oder dieses Programm wurde ohne sie gebaut",
     "the audio libraries (libsndfile, libsoxr, libebur128) are not installed or this build lacks them",
     "import or loudness cause", BOTH),
    (1591, "die Abtastrate muss 44100 oder 22050 Hz sein", "the sample rate must be 44100 or 22050 Hz",
     "import cause", BOTH),
    (1592, "die neue Datei würde die Quelldatei ersetzen", "the new file would replace the source file",
     "import cause", BOTH),
    (1593, "keine Audiodatei, die das Programm lesen kann", "not an audio file this program can read",
     "import or loudness cause", BOTH),
    (1594, "das Lesen brach mitten in der Datei ab", "reading stopped inside the file", "import or loudness cause", BOTH),
    (1595, "die Datei enthält keinen Sound", "the file holds no sound", "import cause", BOTH),
    (1596, "die neue Datei kann nicht geschrieben werden", "the new file cannot be written", "import cause", BOTH),
]
