/*
 * Decides what a slot gets for a chosen sound file. The file itself is kept when the WAV check
 * accepts it, or when the check refuses it for a reason an import cannot mend. Otherwise the audio
 * library converts it into a new WAV file in a target folder. All messages, questions and status
 * notes go through the SoundImportServices callbacks, so an unset callback means no message, or a
 * declined import in the case of offer_import. The file also builds the dialog's name filter,
 * picks a free target name, and provides the standard Import/Cancel box.
 */
#include "gui/sounds/sound_import.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "core/sounds/audio_import.h"
#include "core/sounds/audio_messages.h"
#include "core/sounds/wav_check.h"
#include "gui/error_message.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

constexpr int text_import_explained = 1183;
constexpr int text_import_title = 1184;
constexpr int text_cannot_import = 1185;
constexpr int text_imported = 1186;

bool is_wav_name(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("wav") || suffix == QLatin1String("wave");
}

// Refusals that an import mends: the file is there and readable, only not in
// the module's format (any refusal of the format, present or future).
bool import_mends(WavRefusal refusal) {
    switch (refusal) {
    case WavRefusal::none:
    case WavRefusal::missing:
    case WavRefusal::folder:
    case WavRefusal::unreadable:
    case WavRefusal::data_size:
        return false;
    default:
        return true;
    }
}

}  // namespace

QString import_target_path(const QString& folder, const QString& source) {
    const QFileInfo from(source);
    // A source with no stem, such as ".wav", falls back to the stem "sound".
    const QString stem = from.completeBaseName().isEmpty() ? QStringLiteral("sound") : from.completeBaseName();
    const QDir dir(folder);
    // There is no upper bound: n grows until a free name turns up. For example, when song.wav and
    // "song (2).wav" are both taken, importing song.mp3 yields "song (3).wav".
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".wav") : stem + QStringLiteral(" (%1).wav").arg(n);
        const QString candidate = dir.filePath(name);
        const QFileInfo there(candidate);
        if (!there.exists() && candidate != from.absoluteFilePath()) return candidate;
    }
}

QString sound_file_filter(const QString& wav_filter, const QString& audio_name, const QString& all_name) {
    QStringList filters;
    if (audio_libraries_available())
        filters << audio_name + QStringLiteral(" (") + QString::fromLatin1(audio_file_patterns()) + QLatin1Char(')');
    filters << wav_filter << all_name + QStringLiteral(" (*)");
    return filters.join(QStringLiteral(";;"));
}

QString take_sound_file(const QString& chosen, const SoundImportServices& services) {
    // An empty choice, as from a cancelled dialog, passes through as empty.
    if (chosen.isEmpty()) return {};
    const std::string path = ss(chosen);
    const WavReadResult read = read_wav_info(path);
    // Files the module takes, and files that are not there, go on as always:
    // the check of the sounds measures or reports them.
    if (read.info || !import_mends(read.refusal)) return chosen;
    // Without a text lookup, every text is empty; the messages still appear, only shorter.
    const auto text = [&](int id) { return services.text ? qs(services.text(id)) : QString(); };
    // Shows the error when show is set and returns empty. This lets a caller report the failure
    // and decline the file with a single return.
    const auto cannot = [&](AudioImportError error, const std::string& detail) {
        if (services.show)
            services.show(text(text_import_title),
                          text(text_cannot_import) + chosen + QLatin1Char('\n') +
                              qs(audio_error_text(error, detail, services.text)),
                          true);
        return QString();
    };
    const bool wav = is_wav_name(chosen);
    if (!audio_libraries_available()) {
        // A WAV file gets the check's own refusal; any other file is told why it cannot come in.
        return wav ? chosen : cannot(AudioImportError::unavailable, {});
    }
    const AudioImportResult probe = probe_audio(path);
    // When the library cannot read the file, a WAV name still goes on to the check, which reports
    // its own format refusal.
    if (!probe.ok()) return wav ? chosen : cannot(probe.error, probe.detail);
    // Only a refused WAV asks first; any other readable format is converted without a question.
    if (wav) {
        const Message refusal = wav_refusal_message(read, path, services.text);
        const QString message = qs(refusal.message) + QStringLiteral("\n\n") + text(text_import_explained);
        // When offer_import is unset, the import counts as declined and the slot gets nothing.
        if (!services.offer_import || !services.offer_import(qs(refusal.title), message)) return {};
    }
    // Without target_folder, the copy is written beside the source.
    const QString folder = services.target_folder ? services.target_folder() : QFileInfo(chosen).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return cannot(AudioImportError::cannot_write, ss(folder));
    const QString target = import_target_path(folder, chosen);
    const AudioImportResult result = import_audio(path, ss(target));
    if (!result.ok()) return cannot(result.error, result.detail);
    if (services.status) services.status(text(text_imported) + QDir::toNativeSeparators(target));
    // A positive lowered_db means the import lowered the level. This is shown as information, not
    // as an error, and the new file is still returned.
    if (result.lowered_db > 0.0 && services.show)
        services.show(text(text_import_title),
                      qs(level_lowered_text(result.lowered_db, services.decimal_separator, services.text)), false);
    return target;
}

// Returns true only when the added Import button was clicked. Cancel or any other way of closing
// returns false.
bool ask_import(QWidget* parent, const QString& title, const QString& text, const QString& import_text) {
    QMessageBox box(QMessageBox::Warning, title, display_line_breaks(text), QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("import_offer"));
    QPushButton* import = box.addButton(import_text, QMessageBox::AcceptRole);
    box.setDefaultButton(import);
    box.exec();
    return box.clickedButton() == import;
}

}  // namespace orbelle::gui
