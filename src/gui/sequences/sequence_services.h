#pragma once
// What the sequence editors need from their surroundings besides the project:
// message boxes, file dialogs, the input box of "copy output" and the folder
// the export and import dialogs start in. The window fills it with the real
// dialogs; tests answer them without a modal box.
#include <QString>
#include <functional>

#include "core/lang/text_table.h"
#include "core/sequences/sequence_files.h"

class QWidget;

namespace orbelle::gui {

enum class FileDialogMode { save, open };

struct SequenceServices {
    // A message box with a warning icon.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> show_message;
    // The file the user chose, empty when cancelled. `filter` is a Qt filter
    // ("Ausgangs-Sequenzen (*.a_seq);;Alle Dateien (*.*)"), `extension` the default one.
    std::function<QString(QWidget* parent, FileDialogMode mode, const QString& folder, const QString& filter,
                          const QString& extension)>
        choose_file;
    // The answer to a question with a text field; nullopt-like empty when cancelled.
    std::function<QString(QWidget* parent, const QString& prompt)> ask_text;
    // Folder the dialogs start in (settings "SEQUENCE"), and where the last one ended.
    std::function<QString()> folder;
    std::function<void(const QString& folder)> set_folder;
    // The status line, told what an export or import did (may be empty).
    std::function<void(const QString& text)> show_status;
};

// QMessageBox, QFileDialog and QInputDialog; the folder kept in memory only.
SequenceServices default_sequence_services();

// "Ausgangs-Sequenzen (*.a_seq)|*.a_seq|Alle Dateien (*.*)|*.*" (the language
// files write filters this way) as a Qt filter; `fallback` when the text is empty.
QString qt_file_filter(const QString& filter_text, const QString& fallback);

// Texts of the export refusal for a folder that cannot be written: text 276,
// the folder, text 277, an empty line and text 278 (title text 275).
QString read_only_folder_message(const TextTable& texts, const QString& folder);
inline constexpr int read_only_folder_title_id = 275;

// The folder of a chosen file, as "SEQUENCE" keeps it (with a trailing separator).
QString folder_of_file(const QString& path);

// Export to `path` through `write`: a folder that cannot be written is refused
// with the message above and nothing is written; a failed write shows the
// core's message (title text 437). On success the folder is remembered.
bool run_sequence_export(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                         const QString& path, const std::function<SequenceFileResult(const std::string&)>& write);
// Import from `path` through `read`; a failure shows the core's message (title
// text 438), and the core has then changed nothing. On success the folder is remembered.
bool run_sequence_import(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                         const QString& path, const std::function<SequenceFileResult(const std::string&)>& read);
// The file dialog of export or import for one kind of sequence; empty when cancelled.
QString choose_sequence_file(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                             FileDialogMode mode, int filter_text_id, const QString& extension);

}  // namespace orbelle::gui
