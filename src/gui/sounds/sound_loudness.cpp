/*
 * Measures the loudness of sound files away from the window's thread and keeps each result under a
 * key made of path, size and modification time, so a changed file is measured anew. lookup starts
 * a background measurement on the global thread pool and answers nullopt until the queued result
 * arrives on the application's thread and measured() fires. measure_now measures on the calling
 * thread when no result is known. match_loudness_of lets the user tick slots, measures them
 * through the cache and passes them to match_loudness. It then applies the volumes and reports
 * either the target reached or the slots that missed it.
 */
#include "gui/sounds/sound_loudness.h"

#include <cmath>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include "core/sounds/audio_import.h"
#include "core/sounds/audio_messages.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

constexpr int text_match_title = 1188;
constexpr int text_match_explained = 1189;
constexpr int text_not_reached = 1190;
constexpr int text_reason_range = 1191;
constexpr int text_reason_clips = 1192;
constexpr int text_reason_silent = 1193;
constexpr int text_matched = 1198;

}  // namespace

// Strips every trailing dot and space; for example, "Match loudness ..." becomes "Match loudness".
QString without_dots(QString caption) {
    while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QLatin1Char(' '))) caption.chop(1);
    return caption;
}

LoudnessCache::LoudnessCache(QObject* parent) : QObject(parent) {}

// The key changes whenever the file's size or modification time does, so an edited file is
// measured anew. The older entry stays in known_.
QString LoudnessCache::key(const QString& path) {
    const QFileInfo info(path);
    return path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

std::optional<LoudnessResult> LoudnessCache::lookup(const QString& path) {
    // Without the audio libraries nothing is measured, so the row shows no loudness.
    if (path.isEmpty() || !audio_libraries_available()) return std::nullopt;
    const QString k = key(path);
    if (const auto it = known_.constFind(k); it != known_.constEnd()) return *it;
    // A measurement already running for this key is not started a second time; the caller waits
    // for measured().
    if (running_.contains(k)) return std::nullopt;
    running_.insert(k);
    // The QPointer lets the finished job notice that the cache was destroyed in the meantime.
    QPointer<LoudnessCache> self(this);
    const std::string file = ss(path);
    // Only copies go into the job: the key, the path as a std::string and the guarded pointer. The
    // cache itself is touched only on the application's thread.
    QThreadPool::globalInstance()->start([self, k, file] {
        LoudnessResult result = measure_loudness(file);
        // Back on the window's thread through the application, which outlives
        // the cache; only there is it safe to ask whether the cache still exists.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, k, result] {
                if (!self) return;
                self->running_.remove(k);
                self->known_.insert(k, result);
                Q_EMIT self->measured();
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

// Blocks until the file is measured. A failed result is stored as well, so a failing file is not
// measured again until it changes. running_ is not consulted, so a file already being measured in
// the background is measured here too, and the later background result replaces this one.
LoudnessResult LoudnessCache::measure_now(const QString& path) {
    const QString k = key(path);
    if (const auto it = known_.constFind(k); it != known_.constEnd()) return *it;
    LoudnessResult result = measure_loudness(ss(path));
    known_.insert(k, result);
    return result;
}

// An unmeasurable result shows "?". Otherwise the text is the integrated loudness and the true
// peak joined by " / ", with an en dash in place of a non-finite integrated value.
QString loudness_row_text(const LoudnessResult& result, char decimal_separator) {
    if (!result.ok()) return QStringLiteral("?");
    // A sound shorter than one 400 ms measuring block has no integrated loudness.
    const QString integrated = std::isfinite(result.integrated_lufs)
                                   ? qs(loudness_text(result.integrated_lufs, decimal_separator))
                                   : QString(QChar(0x2013));
    return integrated + QStringLiteral(" / ") +
           qs(loudness_text(result.true_peak_dbtp, decimal_separator));
}

namespace {

// Lists each choice ticked, with its slot number kept under Qt::UserRole. After OK it returns the
// slots still ticked, in list order; on Cancel it returns an empty vector.
std::vector<int> ask_for_slots(QWidget* parent, const std::vector<LoudnessMatchChoice>& choices,
                               const LoudnessMatchServices& services) {
    const auto text = [&](int id) { return services.text ? qs(services.text(id)) : QString(); };
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frm_match_loudness"));
    dialog.setWindowTitle(without_dots(text(text_match_title)));
    auto* layout = new QVBoxLayout(&dialog);
    auto* explained = new QLabel(text(text_match_explained), &dialog);
    explained->setWordWrap(true);
    layout->addWidget(explained);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lst_match_slots"));
    for (const LoudnessMatchChoice& c : choices) {
        auto* item = new QListWidgetItem(c.name + QStringLiteral("  ") + QFileInfo(c.path).fileName(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, c.slot);
    }
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(480, 420);
    std::vector<int> ticked;
    if (dialog.exec() != QDialog::Accepted) return ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ticked.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return ticked;
}

}  // namespace

void match_loudness_of(QWidget* parent, const std::vector<LoudnessMatchChoice>& choices, LoudnessCache& cache,
                       const LoudnessMatchServices& services) {
    const auto text = [&](int id) { return services.text ? qs(services.text(id)) : QString(); };
    const QString title = without_dots(text(text_match_title));
    // Without the libraries nothing can be measured, so the error is shown before any slots are
    // asked for.
    if (!audio_libraries_available()) {
        if (services.show) services.show(title, qs(audio_error_text(AudioImportError::unavailable, {}, services.text)));
        return;
    }
    // A set choose replaces the window, so slots can be ticked without a dialog.
    const std::vector<int> ticked = services.choose ? services.choose(choices) : ask_for_slots(parent, choices, services);
    // When nothing is ticked, or the window was cancelled, the function ends here with no
    // measurement and no message.
    if (ticked.empty()) return;
    std::vector<LoudnessMatchSlot> input;
    std::vector<const LoudnessMatchChoice*> chosen;
    QStringList unreadable;
    // Walks choices rather than ticked, so the order follows the choices, a slot ticked twice
    // counts once, and a ticked slot that is not among the choices is ignored.
    for (const LoudnessMatchChoice& c : choices) {
        if (std::find(ticked.begin(), ticked.end(), c.slot) == ticked.end()) continue;
        // Each ticked slot is measured at once on this thread, or taken from the cache when it is
        // already known.
        const LoudnessResult measured = cache.measure_now(c.path);
        if (!measured.ok()) {
            unreadable << c.name + QStringLiteral(": ") + qs(audio_error_text(measured.error, measured.detail, services.text));
            continue;
        }
        input.push_back({c.slot, measured.integrated_lufs, measured.true_peak_dbtp, c.volume});
        // chosen runs in step with input, and chosen[i] is read below for match.slots[i], so
        // outcomes are expected one per input and in input order.
        chosen.push_back(&c);
    }
    const LoudnessMatch match = match_loudness(input);
    QStringList missed;
    for (std::size_t i = 0; i < match.slots.size(); ++i) {
        const LoudnessMatchOutcome& out = match.slots[i];
        // A silent sound keeps its volume. Every other outcome, including range and clips, gets
        // the computed volume.
        if (services.set_volume && out.kind != LoudnessMatchOutcome::Kind::silent) services.set_volume(out.slot, out.volume);
        // reason stays 0 for reached. Any other kind adds a line with the volume that was set and
        // the reason text.
        int reason = 0;
        switch (out.kind) {
        case LoudnessMatchOutcome::Kind::reached: break;
        case LoudnessMatchOutcome::Kind::range: reason = text_reason_range; break;
        case LoudnessMatchOutcome::Kind::clips: reason = text_reason_clips; break;
        case LoudnessMatchOutcome::Kind::silent: reason = text_reason_silent; break;
        }
        if (reason != 0)
            missed << chosen[i]->name + QStringLiteral(": ") + QString::number(out.volume) + QStringLiteral(" %") +
                          text(reason);
    }
    const QString target = qs(loudness_text(match.target_lufs, services.decimal_separator));
    // Unreadable slots are listed after the ones that missed the target, in the same message.
    missed << unreadable;
    // Any missed or unreadable slot leads to a message box; only a full success goes to the status
    // line. In both texts, %1 is replaced by the target loudness.
    if (!missed.isEmpty()) {
        if (services.show)
            services.show(title, text(text_not_reached).replace(QStringLiteral("%1"), target) + QLatin1Char('\n') +
                                     missed.join(QLatin1Char('\n')));
    } else if (services.status) {
        services.status(text(text_matched).replace(QStringLiteral("%1"), target));
    }
}

}  // namespace orbelle::gui
