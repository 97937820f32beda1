#pragma once
// The binding between the configuration pages and the project. Every bound
// control registers how it shows the project (value, enabled, visible); a user's
// action runs a model operation and comes back through apply(), which marks the
// project changed and lets every control show the new project and its derived
// state at once. Loading a project (ProjectDocument::replaced) and a user's edit
// take the same way, so the pages can never show something the project does not hold.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

#include "core/lang/text_table.h"
#include "core/model/derived_state.h"
#include "core/model/fields.h"
#include "core/model/rules.h"
#include "gui/config/page_texts.h"

class QWidget;

namespace orbelle::gui {

class ProjectDocument;

class ConfigBinder : public QObject {
    Q_OBJECT
public:
    ConfigBinder(ProjectDocument& document, const TextTable& texts, QObject* parent = nullptr);

    ProjectDocument& document() { return document_; }
    const Project& project() const;
    Project& project();
    const TextTable& texts() const { return texts_; }
    const DerivedState& state() const { return state_; }
    TextLookup lookup() const;

    // Window state the rules need (the output sequence on show).
    std::function<RuleContext()> rule_context = [] { return RuleContext{}; };
    // Error box of a refused field (title, text) and the information box of a rule.
    std::function<void(const QString& title, const QString& text)> show_error;
    std::function<void(const QString& title, const QString& text)> show_information;

    // ---- registration ----
    using Refresher = std::function<void(const Project&, const DerivedState&)>;
    // `owner` ends the registration when it is destroyed.
    void on_refresh(QObject* owner, Refresher refresher);
    void caption(QObject* owner, const Caption& caption, std::function<void(const QString&)> set,
                 const QString& prefix = {}, const QString& suffix = {});
    template <typename W>
    void text(W* widget, const Caption& c, const QString& prefix = {}, const QString& suffix = {}) {
        caption(widget, c, [widget](const QString& t) { widget->setText(t); }, prefix, suffix);
    }
    template <typename W>
    void title(W* widget, const Caption& c, const QString& prefix = {}, const QString& suffix = {}) {
        caption(widget, c, [widget](const QString& t) { widget->setTitle(t); }, prefix, suffix);
    }
    // Every caption registered so far (for the language checks).
    struct CaptionUse {
        Caption caption;
        QString prefix;
        QString suffix;
    };
    QVector<CaptionUse> captions() const;

    // ---- the way back from a user's action ----
    // A model operation has run: marks the project changed and shows it.
    void apply(const RuleResult& result);
    // A plain value changed (no rule): marks the project changed.
    void edited();
    // Re-derives the state and lets every control show the project.
    void refresh();
    // Sets every caption from the text table.
    void retranslate();
    QString text_of(const Caption& caption) const { return caption_text(texts_, caption); }

    bool refreshing() const { return refreshing_ > 0; }

Q_SIGNALS:
    void stage_curve_changed();
    void card_memory_changed();
    void renew_page(orbelle::PageRenewal page);
    void refreshed();

private:
    struct Entry {
        QPointer<QObject> owner;
        Refresher refresher;
    };
    struct CaptionEntry {
        QPointer<QObject> owner;
        CaptionUse use;
        std::function<void(const QString&)> set;
    };
    ProjectDocument& document_;
    const TextTable& texts_;
    DerivedState state_;
    QVector<Entry> entries_;
    QVector<CaptionEntry> captions_;
    int refreshing_ = 0;
    bool diagnose_notice_shown_ = false;
};

}  // namespace orbelle::gui
