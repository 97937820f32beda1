#pragma once
// Any audio file into a slot: a file the module takes goes in as it is; any
// other file that the audio library reads is converted into a new WAV file in
// the folder "sounds" beside the project (named after the source, which stays
// as it is), and the slot takes that. A WAV file the module refuses gets its
// refusal with an "Import" button.
#include <QString>
#include <functional>

#include "core/lang/text_lookup.h"

class QWidget;

namespace orbelle::gui {

struct SoundImportServices {
    TextLookup text;
    // The folder new files go into (created when missing).
    std::function<QString()> target_folder;
    // A message box (title, text, error icon or not).
    std::function<void(const QString& title, const QString& text, bool error)> show;
    // The refused WAV file's message with "Import" and "Cancel"; true: Import.
    std::function<bool(const QString& title, const QString& text)> offer_import;
    std::function<void(const QString& note)> status;
    char decimal_separator = ',';
};

// The path the slot should take for the chosen file: the file itself, its
// imported copy, or empty when the user cancelled or the import failed (the
// message was shown).
QString take_sound_file(const QString& chosen, const SoundImportServices& services);

// A name in `folder` for the import of `source`: its stem with ".wav", with
// " (2)", " (3)" ... where that name is taken or is the source itself.
QString import_target_path(const QString& folder, const QString& source);

// The name filter of the sound-file dialog: importable audio files when the
// libraries are there, then `wav_filter`, then all files.
QString sound_file_filter(const QString& wav_filter, const QString& audio_name, const QString& all_name);

// The standard "Import" / "Cancel" box.
bool ask_import(QWidget* parent, const QString& title, const QString& text, const QString& import_text);

}  // namespace orbelle::gui
