/*
 * Adds compare and card-verify features to the main window. CompareTools creates the menu actions,
 * runs compare_projects between the window's project and either a freshly started project or one
 * read from a file, and opens a CompareDialog listing the differences; a double click there calls
 * go_to_control. The same comparison against a new project drives the change marks, which tint
 * differing controls and are renewed on every document change or replace. CardVerifyDialog copies
 * the project and texts, runs verify_card on a detached thread and posts the result back to the
 * GUI thread, where a QPointer guard drops it if the dialog is gone.
 */
#include "gui/compare/compare_tools.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <thread>

#include "core/compare/card_verify.h"
#include "core/project/project_reader.h"
#include "core/project/startup_project.h"
#include "gui/config_panel.h"
#include "gui/main_window.h"
#include "gui/project/project_dialogs.h"
#include "gui/project/window_interaction.h"
#include "gui/qt_text.h"
#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

namespace t {
// Ids in the window's text table; each caption built from them falls back to a German literal when
// the table has no text for the id.
constexpr int compare_file = 1704;
constexpr int compare_new = 1705;
constexpr int marks = 1706;
constexpr int view_menu = 1707;
constexpr int verify = 1708;
constexpr int page = 1709;
constexpr int caption = 1710;
constexpr int no_differences = 1712;
constexpr int differences = 1713;
constexpr int new_project = 1739;
constexpr int card_matches = 1740;
constexpr int card_differs = 1749;
constexpr int card_differs_once = 1900;
constexpr int verifying = 1750;
constexpr int verify_title = 1751;
constexpr int title = 1753;
constexpr int deep = 1755;
constexpr int verify_button = 1756;
constexpr int card = 1757;
constexpr int browse = 1938;
constexpr int project_filter = 279;
}  // namespace t

// Replaces the Base, Button and Window colors of every marked control.
const QColor mark_color(255, 236, 170);

// An empty text means the table has none for this id, so the literal is shown instead.
QString text_or(const MainWindow& window, int id, const char* german) {
    const QString s = window.text(id);
    return s.isEmpty() ? QString::fromUtf8(german) : s;
}

// Taken from the system locale, not the window setting; any decimal point other than ',' becomes
// '.'.
char decimal_separator() { return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.'; }

// The window's project as the list's column heading names it.
QString this_project_name(const MainWindow& window) {
    // With no project file the path is empty, so the column heading shows "-".
    const QString name = QFileInfo(qs(window.settings.project_file)).fileName();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

// The widget of a value's control, looked up among the window's widgets.
QHash<QString, QWidget*> controls_by_name(MainWindow& window) {
    QHash<QString, QWidget*> out;
    // Unnamed widgets are skipped, and when several share a name the first found by findChildren
    // is kept.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !out.contains(w->objectName())) out.insert(w->objectName(), w);
    return out;
}

}  // namespace

// ------------------------------------------------------------- navigation ----

bool go_to_control(MainWindow& window, const ValuePlace& place) {
    // Building first lets findChild reach controls on configuration pages that were never shown.
    window.build_configuration();  // the control may sit on a page not built yet
    // An empty control name still switches tabs and pages below, but ends with false.
    QWidget* control = place.control.empty() ? nullptr : window.findChild<QWidget*>(qs(place.control));
    if (place.main_tab >= 0 && window.main_tabs()) window.main_tabs()->setCurrentIndex(place.main_tab);
    ConfigPanel* panel = window.config_panel();
    // Only for main tab 5 is a configuration page chosen; the page that actually contains the
    // control wins over place.config_page, which is used only when no control was found.
    if (panel && place.main_tab == 5) {
        int page = place.config_page;
        if (control)
            for (int i = 0; i < config_page_count; ++i)
                if (panel->page(i) && panel->page(i)->isAncestorOf(control)) page = i;
        // A page of -1 with no control leaves the panel's page strip as it is.
        if (page >= 0) {
            panel->tab_strip()->setCurrentIndex(page);
            const auto which = static_cast<ConfigPage>(page);
            if (control && panel->sub_tab_strip(which))
                for (int k = 0; k < panel->sub_page_count(which); ++k)
                    if (panel->sub_page(which, k) && panel->sub_page(which, k)->isAncestorOf(control))
                        panel->sub_tab_strip(which)->setCurrentIndex(k);
        }
    }
    // Returns false only after the tabs have already been switched.
    if (!control) return false;
    window.activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---------------------------------------------------------- compare list ----

CompareDialog::CompareDialog(MainWindow& window, const QString& other_name, std::vector<ValueDifference> differences)
    : QDialog(&window), window_(window), differences_(std::move(differences)) {
    setObjectName(QStringLiteral("frm_vergleich"));
    // Every %1 in the caption is replaced by the other project's name, so a translation may place
    // it anywhere.
    setWindowTitle(text_or(window, t::title, "Unterschiede: %1").replace(QStringLiteral("%1"), other_name));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(this);
    summary->setText(differences_.empty()
                         ? text_or(window, t::no_differences, "Keine Unterschiede.")
                         : text_or(window, t::differences, "%1 Unterschiede")
                               .replace(QStringLiteral("%1"), QString::number(differences_.size())));
    layout->addWidget(summary);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lst_unterschiede"));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(4);
    list_->setHeaderLabels({text_or(window, t::page, "Seite"), text_or(window, t::caption, "Bezeichnung"),
                            this_project_name(window), other_name});
    for (const ValueDifference& d : differences_) {
        auto* item = new QTreeWidgetItem(list_, {qs(d.page), qs(d.caption), qs(d.left), qs(d.right)});
        // A text cut short by its column shows whole as the tooltip.
        for (int column = 0; column < 4; ++column) item->setToolTip(column, item->text(column));
    }
    // Page and caption give way, so that both values show at the dialog's size.
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    // Each column is first sized to its contents, then capped: a caption 500 pixels wide is cut to
    // 320.
    const int widest[3] = {160, 320, 160};
    for (int column = 0; column < 3; ++column) {
        list_->resizeColumnToContents(column);
        list_->setColumnWidth(column, std::min(list_->columnWidth(column), widest[column]));
    }
    // The last column takes whatever width remains and grows with the dialog.
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Rows were added in the order of differences_, so the row index selects the matching
        // difference; the bound check ignores anything outside.
        const int row = list_->indexOfTopLevelItem(item);
        if (row >= 0 && row < static_cast<int>(differences_.size()))
            go_to_control(window_, differences_[static_cast<std::size_t>(row)].place);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // The dialog deletes itself on close, so the pointer returned by show_compare becomes dangling
    // after the user closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 460);
}

// ------------------------------------------------------------ card verify ----

CardVerifyDialog::CardVerifyDialog(MainWindow& window)
    : QDialog(&window), window_(window), alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("frm_karte_pruefen"));
    setWindowTitle(text_or(window, t::verify_title, "SD-Karte prüfen"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text_or(window, t::card, "Karte"), this));
    // Starts from the card drive in the settings, but any folder may be typed or chosen.
    folder_ = new QLineEdit(qs(window.settings.sd_drive), this);
    folder_->setObjectName(QStringLiteral("txt_karte"));
    row->addWidget(folder_, 1);
    // Any folder can be verified: a card the watcher does not see, or a copy of one.
    browse_ = new QPushButton(text_or(window, t::browse, "Durchsuchen ..."), this);
    browse_->setObjectName(QStringLiteral("cmd_durchsuchen"));
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString start = folder_->text().isEmpty() ? QDir::homePath() : folder_->text();
        // A folder chooser set on the window is used when present; otherwise the platform dialog
        // opens at the current text or the home folder.
        const QString chosen =
            window_.ask_folder ? window_.ask_folder(this, start)
                               : QFileDialog::getExistingDirectory(this, text_or(window_, t::verify_title, "SD-Karte prüfen"), start);
        if (!chosen.isEmpty()) folder_->setText(QDir::toNativeSeparators(chosen));
    });
    row->addWidget(browse_);
    layout->addLayout(row);
    deep_ = new QCheckBox(text_or(window, t::deep, "Mit dem Inhalt der Sounds vergleichen (langsam)"), this);
    deep_->setObjectName(QStringLiteral("chk_tief"));
    layout->addWidget(deep_);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("lst_befund"));
    layout->addWidget(results_, 1);
    summary_ = new QLabel(this);
    layout->addWidget(summary_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Added with ActionRole so it sits beside Close without closing the dialog.
    verify_ = buttons->addButton(text_or(window, t::verify_button, "Prüfen"), QDialogButtonBox::ActionRole);
    verify_->setObjectName(QStringLiteral("cmd_pruefen"));
    connect(verify_, &QPushButton::clicked, this, &CardVerifyDialog::start);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(620, 380);
}

CardVerifyDialog::~CardVerifyDialog() { *alive_ = false; }

void CardVerifyDialog::start() {
    // running_ and the disabled button both keep a second verify from starting while a worker is
    // busy; both are reset only in the posted callback.
    if (running_) return;
    running_ = true;
    verify_->setEnabled(false);
    results_->clear();
    summary_->setText(text_or(window_, t::verifying, "Karte wird geprüft ..."));

    // The worker owns copies: the window may change the project or close the dialog meanwhile.
    auto texts = std::make_shared<TextTable>(window_.texts());
    Project project = window_.document().project();
    CardVerifyOptions options;
    options.project_file = window_.settings.project_file;
    options.deep = deep_->isChecked();
    // The worker reads numbers with the locale's separator, the same one new_project uses.
    options.decimal_separator = decimal_separator();
    const std::string folder = ss(folder_->text());
    // The guard turns null when the dialog is destroyed; it is read only on the GUI thread, inside
    // the posted callback.
    QPointer<CardVerifyDialog> guard(this);
    // The thread is detached, so closing the dialog does not stop it; the verify runs to its end
    // and only its result is dropped.
    std::thread([guard, texts, project = std::move(project), options, folder] {
        CardVerifyResult result = verify_card(project, folder, options, text_lookup(*texts));
        // With qApp as context and a queued connection the callback runs in the GUI thread's event
        // loop; capturing texts keeps the table alive until then.
        QMetaObject::invokeMethod(qApp, [guard, texts, result = std::move(result)] {
            CardVerifyDialog* self = guard.data();
            if (!self) return;
            self->running_ = false;
            self->verify_->setEnabled(true);
            // On failure only the error is shown, the list stays empty and finished_verify reports
            // false.
            if (!result.ok) {
                self->summary_->setText(qs(result.error));
                Q_EMIT self->finished_verify(false);
                return;
            }
            for (const std::string& line : result.findings) self->results_->addItem(qs(line));
            // Three wordings: no findings means a match, one finding uses the singular text, and n
            // findings replace %1, e.g. 3 gives "in 3 Punkten".
            self->summary_->setText(
                result.findings.empty()
                    ? text_or(self->window_, t::card_matches, "Die Karte enthält das Projekt.")
                : result.findings.size() == 1
                    ? text_or(self->window_, t::card_differs_once, "Die Karte weicht in einem Punkt vom Projekt ab.")
                    : text_or(self->window_, t::card_differs, "Die Karte weicht in %1 Punkten vom Projekt ab.")
                          .replace(QStringLiteral("%1"), QString::number(result.findings.size())));
            // The signal carries result.matches(), which the result itself decides.
            Q_EMIT self->finished_verify(result.matches());
        }, Qt::QueuedConnection);
    }).detach();
}

// ------------------------------------------------------------------ tools ----

CompareTools::CompareTools(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : QObject(&window), window_(window), dialogs_(std::move(dialogs)) {
    // Without dialogs given, the platform file dialogs are used.
    if (!dialogs_) dialogs_ = std::make_shared<StandardProjectDialogs>();
    MainMenus& menus = window.menus();

    compare_file_ = new QAction(this);
    compare_file_->setObjectName(QStringLiteral("mnu_vergleichen"));
    compare_new_ = new QAction(this);
    compare_new_->setObjectName(QStringLiteral("mnu_vergleichen_neu"));
    // Both actions and a separator go before the print entry; with no print entry QMenu appends
    // them to the end of the menu.
    if (menus.datei) {
        QAction* before = menus.drucken ? menus.drucken : nullptr;
        menus.datei->insertActions(before, {compare_file_, compare_new_});
        menus.datei->insertSeparator(before);
    }
    connect(compare_file_, &QAction::triggered, this, &CompareTools::compare_with_file);
    connect(compare_new_, &QAction::triggered, this, &CompareTools::compare_with_new_project);

    view_ = new QMenu(&window);
    view_->setObjectName(QStringLiteral("mnu_ansicht"));
    QMenuBar* bar = window.menuBar();
    // The view menu goes before the language menu when that menu exists, otherwise at the end of
    // the bar.
    if (menus.sprache) bar->insertMenu(menus.sprache->menuAction(), view_);
    else bar->addMenu(view_);
    marks_ = view_->addAction(QString());
    marks_->setObjectName(QStringLiteral("mnu_markieren"));
    marks_->setCheckable(true);
    connect(marks_, &QAction::toggled, this, &CompareTools::set_marks);

    verify_ = new QAction(this);
    verify_->setObjectName(QStringLiteral("mnu_karte_pruefen"));
    // The verify entry is inserted before the drive separator of the card menu.
    if (menus.sd_karte) {
        QAction* before = menus.drive_separator;
        menus.sd_karte->insertAction(before, verify_);
    }
    connect(verify_, &QAction::triggered, this, [this] { show_card_verify(); });

    // Every project change renews the marks at once, so they follow each edit.
    connect(&window.document(), &ProjectDocument::changed, this, &CompareTools::renew_marks);
    connect(&window.document(), &ProjectDocument::replaced, this, [this] {
        // Pages refill after the replace; mark once they show the new values.
        QMetaObject::invokeMethod(this, &CompareTools::renew_marks, Qt::QueuedConnection);
    });
    // Registered under the view menu's text id; the callback ignores its string and relabels all
    // five entries.
    window.caption_bindings().add(t::view_menu, [this](const QString&) { retranslate(); });
    retranslate();
}

void CompareTools::retranslate() {
    compare_file_->setText(text_or(window_, t::compare_file, "Mit Projekt &vergleichen ..."));
    compare_new_->setText(text_or(window_, t::compare_new, "Mit &neuem Projekt vergleichen"));
    view_->setTitle(text_or(window_, t::view_menu, "&Ansicht"));
    marks_->setText(text_or(window_, t::marks, "&Geänderte Werte markieren"));
    verify_->setText(text_or(window_, t::verify, "SD-Karte &prüfen ..."));
}

// The baseline for both "compare with new project" and the change marks.
Project CompareTools::new_project() const { return startup_new_project(decimal_separator()); }

CompareDialog* CompareTools::show_compare(const Project& other, const QString& other_name) {
    // The window's project is the left side, matching the column order in CompareDialog.
    std::vector<ValueDifference> differences =
        compare_projects(window_.document().project(), other, text_lookup(window_.texts()));
    // The differences were computed with the locale separator, and show_decimals is given the
    // separator the window shows.
    show_decimals(differences, window_.shown_decimal_separator());
    auto* dialog = new CompareDialog(window_, other_name, std::move(differences));
    dialog->show();
    return dialog;
}

CompareDialog* CompareTools::compare_with_new_project() {
    return show_compare(new_project(), text_or(window_, t::new_project, "Neues Projekt"));
}

void CompareTools::compare_with_file() {
    // While the window's commands are locked the menu entry does nothing.
    if (window_.commands_locked()) return;
    const QString path = dialogs_->open_file_name(&window_, qs(window_.settings.project_path),
                                                  name_filter_from_list(window_.text(t::project_filter)));
    if (path.isEmpty()) return;
    ProjectFileState state;
    WindowInteraction ui(window_, dialogs_);
    ProjectReadResult result = project_read(ss(path), new_project(), state, ui,
                                            ProjectReadSettings{text_lookup(window_.texts()), decimal_separator()});
    if (!result.ok()) return;  // the reader has shown why
    // The column heading shows only the file name, not its folder.
    show_compare(*result.project, QFileInfo(path).fileName());
}

CardVerifyDialog* CompareTools::show_card_verify() {
    // A single dialog is kept; closing only hides it, so a reopen keeps the folder, the option and
    // the last results.
    if (!verify_dialog_) verify_dialog_ = new CardVerifyDialog(window_);
    verify_dialog_->show();
    verify_dialog_->raise();
    return verify_dialog_;
}

void CompareTools::set_marks(bool on) {
    // marks_on_ is set first. When called directly, setChecked re-enters through toggled; the
    // nested call finds the action in step and renews once, and the outer renew then finds every
    // mark already placed.
    marks_on_ = on;
    if (marks_->isChecked() != on) marks_->setChecked(on);
    renew_marks();
}

QList<QWidget*> CompareTools::marked() const {
    QList<QWidget*> out;
    for (auto it = marked_.begin(); it != marked_.end(); ++it)
        if (it.value().first) out << it.value().first.data();
    return out;
}

void CompareTools::clear_marks() {
    for (auto it = marked_.begin(); it != marked_.end(); ++it)
        if (QWidget* w = it.value().first.data()) {
            // Restores the palette saved before tinting and the autofill value stored on the
            // widget.
            w->setPalette(it.value().second);
            w->setAutoFillBackground(w->property("orbelle_autofill").toBool());
        }
    marked_.clear();
}

void CompareTools::renew_marks() {
    // With the marks off, every mark is removed and nothing is compared.
    if (!marks_on_) {
        clear_marks();
        return;
    }
    const std::vector<ValueDifference> differences =
        compare_projects(new_project(), window_.document().project(), text_lookup(window_.texts()));
    window_.build_configuration();  // marks reach the pages not shown yet
    const QHash<QString, QWidget*> controls = controls_by_name(window_);
    QHash<QWidget*, bool> wanted;
    for (const ValueDifference& d : differences) {
        // Values without a control, or whose control is not found by name, cannot be marked.
        if (d.place.control.empty()) continue;
        if (QWidget* w = controls.value(qs(d.place.control))) wanted.insert(w, true);
    }
    // Unmark what no longer differs, then mark what newly does.
    for (auto it = marked_.begin(); it != marked_.end();) {
        QWidget* w = it.value().first.data();
        // Keys are raw pointers; the QPointer in the value tells whether the widget still exists
        // before it is touched.
        if (!w || !wanted.contains(it.key())) {
            if (w) {
                w->setPalette(it.value().second);
                w->setAutoFillBackground(w->property("orbelle_autofill").toBool());
            }
            // erase returns the next entry, so the loop must not advance after it.
            it = marked_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        QWidget* w = it.key();
        // Already marked controls are skipped so the saved palette stays the untinted one.
        if (marked_.contains(w)) continue;
        marked_.insert(w, qMakePair(QPointer<QWidget>(w), w->palette()));
        // Kept on the widget so clearing can restore autofill, which is switched on below.
        w->setProperty("orbelle_autofill", w->autoFillBackground());
        QPalette tinted = w->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
            tinted.setColor(role, mark_color);
        w->setPalette(tinted);
        // Autofill makes the widget paint its tinted background role, not only its tinted fields.
        w->setAutoFillBackground(true);
    }
}

CompareTools* install_compare_tools(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    // The tools are parented to the window, which owns and deletes them.
    return new CompareTools(window, std::move(dialogs));
}

}  // namespace orbelle::gui
