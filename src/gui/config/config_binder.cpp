/*
 * Keeps lists of refreshers and caption setters, each tied to a QObject through a QPointer, and
 * replays them when the project changes. Edits reach the document through apply() or edited(); the
 * document's changed or replaced signal calls refresh(), which derives the state once and hands
 * project and state to every refresher whose owner still exists. A counter keeps refresh from
 * re-entering itself while refreshers run. Entries of destroyed owners are skipped but stay in the
 * lists.
 */
#include "gui/config/config_binder.h"

#include <QMessageBox>
#include <QApplication>

#include "gui/project_document.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {
constexpr int diagnose_notice_texts[] = {408, 407, 406};
constexpr int field_error_title = 331;
}  // namespace

// state_ is derived at construction, so refreshers registered before the first refresh already get
// a state; the two boxes default to message boxes over the active window and may be replaced.
ConfigBinder::ConfigBinder(ProjectDocument& document, const TextTable& texts, QObject* parent)
    : QObject(parent), document_(document), texts_(texts), state_(derive_state(document.project())) {
    show_error = [](const QString& title, const QString& text) {
        QMessageBox::warning(QApplication::activeWindow(), title, text);
    };
    show_information = [](const QString& title, const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), title, text);
    };
    // Whatever changed the project (a page, a sequence editor, a loaded file), the pages follow.
    connect(&document_, &ProjectDocument::changed, this, &ConfigBinder::refresh);
    connect(&document_, &ProjectDocument::replaced, this, &ConfigBinder::refresh);
}

const Project& ConfigBinder::project() const { return document_.project(); }
Project& ConfigBinder::project() { return document_.project(); }

TextLookup ConfigBinder::lookup() const {
    const TextTable* texts = &texts_;
    return [texts](int id) -> const std::string& { return (*texts)[id]; };
}

void ConfigBinder::on_refresh(QObject* owner, Refresher refresher) {
    entries_.push_back({owner, std::move(refresher)});
    // Outside a refresh, the new refresher shows the project at once, with refreshing() true so
    // handlers ignore the widget updates; one registered during a refresh is reached by the
    // running loop, which rereads the size.
    if (!refreshing_) {
        ++refreshing_;
        entries_.back().refresher(project(), state_);
        --refreshing_;
    }
}

void ConfigBinder::caption(QObject* owner, const Caption& c, std::function<void(const QString&)> set,
                           const QString& prefix, const QString& suffix) {
    set(prefix + text_of(c) + suffix);
    captions_.push_back({owner, {c, prefix, suffix}, std::move(set)});
}

QVector<ConfigBinder::CaptionUse> ConfigBinder::captions() const {
    QVector<CaptionUse> uses;
    for (const CaptionEntry& entry : captions_)
        if (entry.owner) uses.push_back(entry.use);
    return uses;
}

void ConfigBinder::apply(const RuleResult& result) {
    // The notice appears at most once per binder, and only when an information box is set.
    if (result.diagnose_notice && !diagnose_notice_shown_ && show_information) {
        diagnose_notice_shown_ = true;
        const QString text = qs(texts_[diagnose_notice_texts[0]]) + QStringLiteral("\n\n") +
                             qs(texts_[diagnose_notice_texts[1]]) + QStringLiteral("\n\n") +
                             qs(texts_[diagnose_notice_texts[2]]);
        show_information(QString(), text);
    }
    if (result.redraw_stage_curve) Q_EMIT stage_curve_changed();
    if (result.renew_card_memory) Q_EMIT card_memory_changed();
    // A refused value changes nothing but still shows the project as it is.
    if (result.applied && !document_.filling()) {
        document_.edited();  // the pages follow through changed()
        return;
    }
    refresh();
}

void ConfigBinder::edited() {
    if (document_.filling()) return;
    document_.edited();
}

void ConfigBinder::refresh() {
    if (refreshing_) return;
    ++refreshing_;
    // The state is derived once per refresh, before any control reads it.
    state_ = derive_state(project());
    // An index loop, because a refresher may register new entries and grow the vector while it
    // runs.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].owner) continue;
        entries_[i].refresher(project(), state_);
    }
    --refreshing_;
    Q_EMIT refreshed();
}

void ConfigBinder::retranslate() {
    // Captions of destroyed owners are skipped; the refresh afterwards shows values in the new
    // language.
    for (const CaptionEntry& entry : captions_)
        if (entry.owner) entry.set(entry.use.prefix + text_of(entry.use.caption) + entry.use.suffix);
    refresh();
}

}  // namespace orbelle::gui
