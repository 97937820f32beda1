#pragma once
// Loudness of the slots' sounds for the window: measured once per file
// version in the background and kept, and the "Match loudness" window that
// sets the volumes of the ticked slots.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/sounds/loudness.h"

class QWidget;

namespace orbelle::gui {

class LoudnessCache : public QObject {
    Q_OBJECT
public:
    explicit LoudnessCache(QObject* parent = nullptr);

    // The measurement of the file as it is now; nullopt while it is being
    // measured (measured() follows) or when it cannot be measured.
    std::optional<LoudnessResult> lookup(const QString& path);
    // The same, measured at once when not known yet.
    LoudnessResult measure_now(const QString& path);

Q_SIGNALS:
    void measured();

private:
    static QString key(const QString& path);
    QHash<QString, LoudnessResult> known_;
    QSet<QString> running_;
};

// A button caption as a window title: without the trailing " ...".
QString without_dots(QString caption);

// The row text: "-23,0 / -1,2"; empty when unknown.
QString loudness_row_text(const LoudnessResult& result, char decimal_separator);

struct LoudnessMatchChoice {
    int slot = 0;
    QString name;  // the row's description
    QString path;
    int volume = 100;
};

struct LoudnessMatchServices {
    TextLookup text;
    char decimal_separator = ',';
    // Ticks the slots (a test's choice); unset: the window asks the user. Returns the ticked slots.
    std::function<std::vector<int>(const std::vector<LoudnessMatchChoice>&)> choose;
    std::function<void(const QString& title, const QString& text)> show;
    std::function<void(const QString& note)> status;
    std::function<void(int slot, int volume)> set_volume;
};

// Asks which slots to match (all ticked at first), measures them, sets their
// volumes and names the slots that cannot reach the target.
void match_loudness_of(QWidget* parent, const std::vector<LoudnessMatchChoice>& choices, LoudnessCache& cache,
                       const LoudnessMatchServices& services);

}  // namespace orbelle::gui
