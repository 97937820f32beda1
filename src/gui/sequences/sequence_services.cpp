/*
 * Provides what the sequence editors share around files: dialog-backed default services,
 * conversion of the language files' pipe-separated filters to Qt filters, and wrappers around the
 * core's export and import. run_sequence_export and run_sequence_import call a caller-supplied
 * read or write function and report a failure through show_message. On success they store the
 * file's folder through set_folder and report the path through show_status. choose_sequence_file
 * passes folder() to choose_file, so the next dialog opens where the last successful transfer
 * ended.
 */
#include "gui/sequences/sequence_services.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <memory>

#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {
// Status texts that prefix the path of a finished export or import.
constexpr int text_sequence_exported = 1057;
constexpr int text_sequence_imported = 1058;
}  // namespace

SequenceServices default_sequence_services() {
    SequenceServices s;
    s.show_message = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    s.choose_file = [](QWidget* parent, FileDialogMode mode, const QString& folder, const QString& filter,
                       const QString& extension) {
        QFileDialog dialog(parent, QString(), folder, filter);
        dialog.setAcceptMode(mode == FileDialogMode::save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(mode == FileDialogMode::save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(extension);
        // Cancelling, or accepting with nothing selected, gives an empty string, which the editors
        // read as "do nothing".
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().constFirst();
    };
    s.ask_text = [](QWidget* parent, const QString& prompt) {
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, QString(), prompt, QLineEdit::Normal, QString(), &ok);
        // A cancelled box and an empty answer both come back empty.
        return ok ? answer : QString();
    };
    // A shared string, so both lambdas and every copy of these services see the same folder.
    auto folder = std::make_shared<QString>();
    s.folder = [folder] { return *folder; };
    s.set_folder = [folder](const QString& f) { *folder = f; };
    return s;
}

// Reads alternating description and pattern parts: "A (*.a)|*.a|B|*.*" becomes "A (*.a);;B (*.*)".
// A last description without a pattern is dropped by the i + 1 bound.
QString qt_file_filter(const QString& filter_text, const QString& fallback) {
    const QStringList parts = filter_text.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        // A pair whose pattern is empty is skipped.
        if (pattern.isEmpty()) continue;
        // Qt takes the patterns from the parentheses; add them where the description has none.
        if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (%1)").arg(pattern);
        filters << description;
    }
    // With no usable pair, as for an empty text, the fallback is returned whole.
    return filters.isEmpty() ? fallback : filters.join(QStringLiteral(";;"));
}

QString read_only_folder_message(const TextTable& texts, const QString& folder) {
    return qs(texts[276]) + folder + qs(texts[277]) + QStringLiteral("\n\n") + qs(texts[278]);
}

QString folder_of_file(const QString& path) {
    // absolutePath has no trailing slash except for a root folder, so the check keeps "/" from
    // becoming "//".
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool run_sequence_export(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                         const QString& path, const std::function<SequenceFileResult(const std::string&)>& write) {
    // The target folder is checked before write is called, so a refused export leaves no partial
    // file behind.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isWritable()) {
        services.show_message(parent, qs(texts[read_only_folder_title_id]), read_only_folder_message(texts, folder));
        return false;
    }
    const SequenceFileResult result = write(ss(path));
    if (!result) {
        services.show_message(parent, qs(texts[437]), qs(result.message));
        return false;
    }
    // set_folder and show_status are optional hooks; an unset one is skipped.
    if (services.set_folder) services.set_folder(folder_of_file(path));
    if (services.show_status) services.show_status(qs(texts[text_sequence_exported]) + path);
    return true;
}

bool run_sequence_import(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                         const QString& path, const std::function<SequenceFileResult(const std::string&)>& read) {
    // Import does not check the folder; only the read result decides.
    const SequenceFileResult result = read(ss(path));
    if (!result) {
        services.show_message(parent, qs(texts[438]), qs(result.message));
        return false;
    }
    if (services.set_folder) services.set_folder(folder_of_file(path));
    if (services.show_status) services.show_status(qs(texts[text_sequence_imported]) + path);
    return true;
}

QString choose_sequence_file(QWidget* parent, const SequenceServices& services, const TextTable& texts,
                             FileDialogMode mode, int filter_text_id, const QString& extension) {
    // Without a choose_file hook no dialog opens and the empty result makes the caller do nothing.
    if (!services.choose_file) return {};
    // If the language text gives no filter pairs, the dialog falls back to "*." plus the
    // extension.
    const QString filter = qt_file_filter(qs(texts[filter_text_id]), QStringLiteral("*.") + extension);
    return services.choose_file(parent, mode, services.folder ? services.folder() : QString(), filter, extension);
}

}  // namespace orbelle::gui
