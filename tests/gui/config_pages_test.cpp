// The configuration pages in the window: the option rules as a user meets them
// by clicking, the field checks, the channel pages, one language on screen, and
// a project made by clicking against the same project read from its file.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <map>

#include "core/image/configuration_image.h"
#include "core/lang/text_table.h"
#include "core/model/function_slots.h"
#include "gui/config/config_binder.h"
#include "gui/config/config_pages.h"
#include "gui/config/page_texts.h"
#include "gui/config_panel.h"
#include "gui/curves/prop_curve_widget.h"
#include "gui/project/project_commands.h"
#include "gui/project/project_dialogs.h"
#include "gui/widgets/function_selector.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// A fresh table is filled from one of the delivered language files.
TextTable table_of(const char* file) {
    TextTable t;
    t.apply_file(std::string(ORBELLE_LANG_DIR "/") + file);
    return t;
}
const TextTable& german() {
    // Each table is read only once, on first use, and then shared by all tests through the
    // function-local static.
    static const TextTable table = table_of("Deutsch.lang");
    return table;
}
const TextTable& english() {
    static const TextTable table = table_of("English.lang");
    return table;
}

// File dialogs answered from a list; questions answered "No".
struct FileDialogs : ProjectDialogs {
    // Names are handed out in order to open and save requests. When a list is empty, the request
    // gets an empty name.
    QStringList open_names;
    QStringList save_names;
    // Every question is answered no and every message is dropped, so no modal box stops a test.
    orbelle::Answer ask(QWidget*, const QString&, const QString&, AskButtons, MessageIcon) override {
        return orbelle::Answer::no;
    }
    void show(QWidget*, const QString&, const QString&, MessageIcon) override {}
    QString open_file_name(QWidget*, const QString&, const QString&) override {
        // takeFirst removes the name, so each queued name serves exactly one request.
        return open_names.isEmpty() ? QString() : open_names.takeFirst();
    }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return save_names.isEmpty() ? QString() : save_names.takeFirst();
    }
};

// The real window with the delivered language files, its pages on show.
class PagesWindow {
public:
    // A given own_file is written as the file of that language. Then the delivered German and
    // English files are copied in, and the settings name the language, so start_up loads it.
    explicit PagesWindow(const QString& language = QStringLiteral("Deutsch"), const QMap<int, QString>& own_file = {}) {
        if (!own_file.isEmpty()) write_language(shell.path(), language, own_file);
        for (const char* name : {"Deutsch.lang", "English.lang"}) {
            // QFile::copy does not overwrite an existing file, so an older copy is removed first.
            QFile::remove(shell.file(QString::fromLatin1(name)));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + QString::fromLatin1(name), shell.file(QString::fromLatin1(name)));
        }
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=" + language.toLatin1() + "\r\n");
        window = std::make_unique<MainWindow>(shell.environment());
        // The scripted dialogs are installed before start_up, so the commands use them from the
        // start.
        commands = install_project_commands(*window, dialogs);
        window->start_up();
        // Errors are recorded as "title|text" and information as text only, because the tests
        // compare these exact strings.
        binder().show_error = [this](const QString& title, const QString& text) { errors << title + "|" + text; };
        binder().show_information = [this](const QString&, const QString& text) { notes << text; };
        window->show();
        // The window is made active so that focus changes and key clicks reach its fields.
        QApplication::setActiveWindow(window.get());
        show_page(ConfigPage::general);
    }

    ConfigBinder& binder() { return window->config_pages()->binder(); }
    Project& project() { return window->document().project(); }
    ConfigPanel* panel() { return window->config_panel(); }

    // A sub of -1, or a page without a sub strip, leaves the sub-page as it is. processEvents lets
    // the shown page lay out before the test checks it.
    void show_page(ConfigPage page, int sub = -1) {
        window->main_tabs()->setCurrentIndex(5);
        panel()->tab_strip()->setCurrentIndex(static_cast<int>(page));
        if (sub >= 0 && panel()->sub_tab_strip(page)) panel()->sub_tab_strip(page)->setCurrentIndex(sub);
        QCoreApplication::processEvents();
    }

    template <typename T>
    T* find(const QString& name) {
        // The whole panel is searched by object name. A miss logs the name and returns null, so
        // the test fails where the widget is used.
        T* widget = panel()->findChild<T*>(name);
        if (!widget) qWarning("no widget %s", qPrintable(name));
        return widget;
    }
    QCheckBox* box(const char* name) { return find<QCheckBox>(QString::fromLatin1(name)); }
    QRadioButton* radio(const QString& name) { return find<QRadioButton>(name); }
    QComboBox* list(const QString& name) { return find<QComboBox>(name); }
    // Field names pad the number to three digits: for example 48 gives txt_cv048.
    QLineEdit* field(int n) { return find<QLineEdit>(QStringLiteral("txt_cv%1").arg(n, 3, 10, QLatin1Char('0'))); }

    // The click lands 8 pixels from the left edge at half height, where a check box or radio
    // button usually draws its indicator.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); }
    // Chooses an entry as the user does: the list emits activated.
    void choose(QComboBox* list, int index) {
        // In Qt, setCurrentIndex emits currentIndexChanged but not activated, which only a user's
        // choice sends. Emitting activated runs the handlers that react to the user.
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    // Types into a field from an empty text, as after selecting all.
    void type(QLineEdit* edit, const QString& keys) {
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        // Select all followed by Backspace clears the text through key events, so the field's
        // validation sees the clearing and then each typed key.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
    }
    // Leaves the focused field for another one.
    void leave_to(QWidget* other) {
        // processEvents delivers the focus-out of the old field, which is where its value is
        // checked and rewritten.
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    ShellFolder shell;
    // The dialogs are handed to install_project_commands, and the tests queue file names in its
    // lists later.
    std::shared_ptr<FileDialogs> dialogs = std::make_shared<FileDialogs>();
    std::unique_ptr<MainWindow> window;
    ProjectCommands* commands = nullptr;
    QStringList errors;
    QStringList notes;
};

// A caption is a whole text, or with piece >= 0 one piece of it cut out by text_piece.
QString piece_of(const TextTable& table, const Caption& caption) {
    const QString whole = qs(table[caption.id]);
    return caption.piece < 0 ? whole : text_piece(whole, caption.piece);
}

// Words of the German texts that no English text uses: such a word on an English
// page is a caption left in German.
QSet<QString> words_of(const TextTable& table) {
    // Words are matched as four or more letters, umlauts and ß included, and are stored
    // lowercased.
    static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]{4,}"));
    QSet<QString> words;
    for (int id = 0; id < TextTable::size; ++id) {
        auto it = word.globalMatch(qs(table[id]));
        while (it.hasNext()) words.insert(it.next().captured().toLower());
    }
    return words;
}

// The visible texts under root are collected: labels, buttons, group titles, every combo entry and
// every tab text. isVisibleTo judges each widget as if root were shown.
QStringList shown_texts(QWidget* root) {
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    }
    return texts;
}

}  // namespace

class ConfigPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window is built by hand instead of through PagesWindow, which would show the
    // configuration tab at once; here the pages must stay unbuilt.
    void pages_built_when_first_shown_take_the_project_language_and_lock_of_that_moment() {
        ShellFolder shell;
        for (const char* name : {"Deutsch.lang", "English.lang"}) {
            QFile::remove(shell.file(QString::fromLatin1(name)));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + QString::fromLatin1(name), shell.file(QString::fromLatin1(name)));
        }
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        MainWindow window(shell.environment());
        install_project_commands(window, std::make_shared<FileDialogs>());
        window.start_up();
        QVERIFY(!window.configuration_built());

        // Language, project and lock all change before the pages exist, so building must take the
        // state of that moment.
        window.settings.language = "English";
        window.load_language();
        Project changed = window.document().project();
        changed.set_field(212, "4,8");
        changed.output(3).name = "Fernlicht";
        // replace swaps in the whole changed project: field 212 is stored with a comma and output
        // 3 gets a name.
        window.document().replace(changed);
        window.ui_lock();
        QVERIFY(!window.configuration_built());

        // Showing main tab 5 builds the pages.
        window.main_tabs()->setCurrentIndex(5);
        QVERIFY(window.configuration_built());
        ConfigPanel* panel = window.config_panel();
        // English shows the value with a point.
        QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("txt_cv212"))->text(), QStringLiteral("4.8"));
        // Output 3's name field is txt_a_name_2, because the names count from 0.
        QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("txt_a_name_2"))->text(), QStringLiteral("Fernlicht"));
        TabStrip* general = panel->sub_tab_strip(ConfigPage::general);
        QCOMPARE(general->tabText(1), qs(english()[534]));
        // The lock taken before building also covers the sub tab strip built afterwards, and
        // unlocking enables it.
        QVERIFY(!general->isEnabled());
        window.ui_unlock();
        QVERIFY(general->isEnabled());
    }

    void captions_of_the_pages_agree_with_both_language_files() {
        PagesWindow w;
        int checked = 0;
        for (const ConfigBinder::CaptionUse& use : w.binder().captions()) {
            // Captions with ids below 1200 are skipped. Each remaining caption's German text must
            // equal the German file's piece, and its English piece must not be empty.
            if (use.caption.id < 1200) continue;
            QCOMPARE(piece_of(german(), use.caption), QString::fromUtf8(use.caption.german));
            QVERIFY2(!piece_of(english(), use.caption).isEmpty(), qPrintable(QString::fromUtf8(use.caption.german)));
            ++checked;
        }
        // At least 101 captions must be checked, so an empty caption list does not pass.
        QVERIFY(checked > 100);
    }

    void every_page_in_english_shows_no_german_caption() {
        PagesWindow w(QStringLiteral("English"));
        // Expansion on, so the hidden channel pages and boxes show too.
        w.project().set_flag(Flag::sbus_enabled, true);
        w.window->document().edited();
        // A word found in both files, a name for example, is removed here and never reported.
        QSet<QString> german_only = words_of(german());
        german_only.subtract(words_of(english()));
        QStringList found;
        for (int page = 0; page < config_page_count; ++page) {
            const auto which = static_cast<ConfigPage>(page);
            // A page without sub tabs counts as one sub-page, and show_page then gets -1 so no sub
            // strip is touched.
            const int subs = std::max(1, w.panel()->sub_page_count(which));
            for (int sub = 0; sub < subs; ++sub) {
                w.show_page(which, w.panel()->sub_page_count(which) ? sub : -1);
                // With several sub-pages only the one on show is scanned; otherwise the whole page
                // is scanned.
                QWidget* shown = subs > 1 ? w.panel()->sub_page(which, sub) : w.panel()->page(page);
                for (const QString& text : shown_texts(shown)) {
                    static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]{4,}"));
                    auto it = word.globalMatch(text);
                    while (it.hasNext()) {
                        const QString wd = it.next().captured().toLower();
                        // Page and sub numbers are reported counting from 1.
                        if (german_only.contains(wd)) found << QStringLiteral("page %1.%2: %3").arg(page + 1).arg(sub + 1).arg(text);
                    }
                }
            }
        }
        // A text seen on several sub-pages, or holding several German-only words, is reported
        // once.
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
        QCOMPARE(w.panel()->sub_tab_strip(ConfigPage::servos)->tabText(0), qs(english()[466]) + QStringLiteral(" 1 + 2"));
        // The function selectors on the pages speak the window's language too.
        w.project().functions[static_cast<std::size_t>(multi_function_slot(1, 1))].code = 66;
        w.window->document().edited();
        auto* selector = w.panel()->findChild<FunctionSelector*>(QStringLiteral("uctr_funktion_%1").arg(multi_function_slot(1, 1)));
        QVERIFY(selector != nullptr);
        QCOMPARE(selector->funktion(), qs(english()[127]));
    }

    // A function name wider than its box: the box shows it shortened, its hover hint whole.
    void a_long_function_name_shows_whole_on_hover() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        auto* selector =
            w.panel()->findChild<FunctionSelector*>(QStringLiteral("uctr_funktion_%1").arg(multi_function_slot(1, 1)));
        QVERIFY(selector != nullptr);
        QVERIFY(selector->width() >= 215);  // the multi-function boxes take the longer names
        w.project().functions[static_cast<std::size_t>(multi_function_slot(1, 1))].code = 66;
        w.window->document().edited();
        // The first item text is taken as the name the box shows.
        const QString name = selector->itemText(0);
        selector->setMinimumWidth(0);
        // The box is set to half the name's pixel width, so the name cannot fit.
        selector->setFixedWidth(selector->fontMetrics().horizontalAdvance(name) / 2);
        // A tooltip event at (4,4) is sent straight to the box, and QTRY_VERIFY waits until the
        // tip appears.
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), selector->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(selector, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tip must begin with the whole name; it may carry more text after it.
        QVERIFY2(QToolTip::text().startsWith(name), qPrintable(QToolTip::text()));
        QToolTip::hideText();
    }

    // The output names stand beside every output whatever its function, and the
    // grid does not move when a function with options is chosen.
    void output_names_always_shown_in_place() {
        PagesWindow w;
        w.show_page(ConfigPage::outputs);
        QCoreApplication::processEvents();
        QLineEdit* name = w.find<QLineEdit>(QStringLiteral("txt_a_name_0"));
        QVERIFY(name != nullptr);
        QVERIFY(name->isVisible());
        // The name's position in panel coordinates is taken once and compared after every choice.
        const QPoint place = name->mapTo(w.panel(), QPoint(0, 0));
        QComboBox* function = w.list(QStringLiteral("cmb_ausgang_0"));
        // Every function of output 1 is chosen in turn, and a failure names the function that
        // moved or hid the name.
        for (int index = 0; index < function->count(); ++index) {
            w.choose(function, index);
            QCoreApplication::processEvents();
            QVERIFY2(name->isVisible(), qPrintable(function->itemText(index)));
            QCOMPARE(name->mapTo(w.panel(), QPoint(0, 0)), place);
        }
        // A name longer than its box shows its beginning, and whole on hover.
        w.project().output(2).name = "Rundumleuchte auf dem Fahrerhausdach";
        // Replacing with the window's own project refreshes the controls from it.
        w.window->document().replace(w.project());
        QCoreApplication::processEvents();
        QLineEdit* second = w.find<QLineEdit>(QStringLiteral("txt_a_name_1"));
        QCOMPARE(second->text(), QStringLiteral("Rundumleuchte auf dem Fahrerhausdach"));
        // A cursor at 0 keeps the beginning of the long name in view.
        QCOMPARE(second->cursorPosition(), 0);
        QCOMPARE(second->toolTip(), second->text());
    }

    void ticking_the_twb3_chooses_digital_mode_and_enables_outputs_13_to_22() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        // opt_modus_2 selects mix mode, as the next check shows. In that mode output 13's list is
        // disabled and the TWB-3 output label is hidden.
        w.click(w.radio(QStringLiteral("opt_modus_2")));
        QCOMPARE(w.project().operating_mode, OperatingMode::mix);
        w.show_page(ConfigPage::outputs);
        QVERIFY(!w.list(QStringLiteral("cmb_ausgang_12"))->isEnabled());
        QVERIFY(!w.find<QLabel>(QStringLiteral("lab_twb3_ausgaenge"))->isVisible());

        w.show_page(ConfigPage::twb3);
        // Ticking chk_cv471_0 sets the expansion flag and switches to digital mode, and the
        // general page's radios follow.
        w.click(w.box("chk_cv471_0"));
        QVERIFY(w.project().flag(Flag::expansion_enabled));
        QCOMPARE(w.project().operating_mode, OperatingMode::digital);
        w.show_page(ConfigPage::general, 0);
        QVERIFY(w.radio(QStringLiteral("opt_modus_1"))->isChecked());
        QVERIFY(!w.radio(QStringLiteral("opt_modus_2"))->isChecked());
        w.show_page(ConfigPage::outputs);
        // k from 12 to 21 covers outputs 13 to 22 in the 0-based names.
        for (int k = 12; k < 22; ++k) {
            QVERIFY(w.list(QStringLiteral("cmb_ausgang_%1").arg(k))->isEnabled());
            QVERIFY(w.list(QStringLiteral("cmb_pwm_%1").arg(k))->isEnabled());
            QVERIFY(w.find<QLabel>(QStringLiteral("lab_ausgang_%1").arg(k))->isEnabled());
        }
        QVERIFY(w.find<QLabel>(QStringLiteral("lab_twb3_ausgaenge"))->isVisible());
        // The TWB-3 servo page opens with it.
        QVERIFY(w.panel()->sub_tab_strip(ConfigPage::servos)->isTabEnabled(2));
    }

    void unticking_sbus_takes_prop_7_from_the_volume_channel() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        QComboBox* volume = w.list(QStringLiteral("cmb_prop_volume_0"));
        // The list has 5 entries without S-BUS and 11 with it.
        QCOMPARE(volume->count(), 5);
        w.click(w.box("chk_cv473_0"));
        QCOMPARE(volume->count(), 11);
        // Entry 7 stores 7 as prop_volume, and that entry exists only while S-BUS is on.
        w.choose(volume, 7);
        QCOMPARE(w.project().list(ListControl::prop_volume), 7);
        // Unticking S-BUS shrinks the list back to 5 entries, so the stored 7 has no entry. It
        // falls back to 0, shown as "-".
        w.click(w.box("chk_cv473_0"));
        QVERIFY(!w.project().flag(Flag::sbus_enabled));
        QCOMPARE(volume->count(), 5);
        QCOMPARE(volume->currentText(), QStringLiteral("-"));
        QCOMPARE(w.project().list(ListControl::prop_volume), 0);
    }

    void a_point_typed_into_field_212_becomes_a_comma_and_the_text_is_rewritten_on_leaving() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        QLineEdit* field = w.field(212);
        // The typed point becomes a comma at once, both in the text and in the project.
        w.type(field, QStringLiteral("4.8"));
        QCOMPARE(field->text(), QStringLiteral("4,8"));
        QCOMPARE(w.project().field(212), std::string("4,8"));
        // Letters and the minus sign are refused by the field.
        QTest::keyClicks(field, QStringLiteral("x-"));  // not taken
        QCOMPARE(field->text(), QStringLiteral("4,8"));
        w.leave_to(w.field(213));
        QCOMPARE(field->text(), QStringLiteral("4,8"));  // shown without the file's leading zero
        // On leaving, the stored value gets a leading zero (04,8) while the text stays 4,8.
        QCOMPARE(w.project().field(212), std::string("04,8"));
        QVERIFY(w.errors.isEmpty());
        QVERIFY(w.window->project_changed);
    }

    // Decimal values show the language's separator whatever the regional settings
    // write into the project; what typing stores stays as the project file had it.
    void decimal_values_show_the_languages_separator_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QChar(u',');
        QTest::newRow("English") << QStringLiteral("English") << QChar(u'.');
    }

    void decimal_values_show_the_languages_separator() {
        QFETCH(QString, language);
        QFETCH(QChar, separator);
        // with turns a German-style expected text into the language's form, for example 4,8 into
        // 4.8 for English.
        const auto with = [&](QString text) { return text.replace(QLatin1Char(','), separator); };
        PagesWindow w(language);
        // The values are written with a point, and refresh reloads every control from the project.
        w.project().set_field(213, "05.5");  // as a point locale writes it
        w.project().set_field(96, "1.50");
        w.binder().refresh();
        w.show_page(ConfigPage::general, 0);
        // 05.5 shows as 5,5 or 5.5: the leading zero is dropped and the separator is the
        // language's.
        QCOMPARE(w.field(213)->text(), with(QStringLiteral("5,5")));
        QLineEdit* field = w.field(212);
        w.type(field, QStringLiteral("4.8"));
        QCOMPARE(field->text(), with(QStringLiteral("4,8")));
        // Typing stores a comma in either language.
        QCOMPARE(w.project().field(212), std::string("4,8"));
        w.leave_to(w.field(213));
        QCOMPARE(field->text(), with(QStringLiteral("4,8")));
        QCOMPARE(w.project().field(212), std::string("04,8"));
        QVERIFY(w.errors.isEmpty());
        w.show_page(ConfigPage::driving_sound, 0);
        QCOMPARE(w.field(96)->text(), with(QStringLiteral("1,50")));
        w.show_page(ConfigPage::servos, 1);
        // The slider value 1700 is shown as 1,700ms, that is in milliseconds with three decimals.
        w.find<QSlider>(QStringLiteral("sli_servo_0"))->setValue(1700);
        QCOMPARE(w.find<QLabel>(QStringLiteral("lab_servo_0_0"))->text(), with(QStringLiteral("1,700ms")));

        // A language switch shows them again with the other separator.
        const bool german = language == QStringLiteral("Deutsch");
        // Switching to the other language makes load_language redraw the label and the field with
        // its separator.
        w.window->settings.language = german ? "English" : "Deutsch";
        w.window->load_language();
        const QChar other = german ? QChar(u'.') : QChar(u',');
        QCOMPARE(w.find<QLabel>(QStringLiteral("lab_servo_0_0"))->text(), QStringLiteral("1") + other + QStringLiteral("700ms"));
        QCOMPARE(field->text(), QStringLiteral("4") + other + QStringLiteral("8"));
    }

    void field_48_refuses_14_5_and_gets_its_old_text_and_the_focus_back() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        w.click(w.radio(QStringLiteral("opt_modus_2")));  // the field shows in mix mode
        w.show_page(ConfigPage::driving_sound, 0);
        QLineEdit* field = w.field(48);
        QVERIFY(field->isVisible());
        const QString before = field->text();
        const std::string stored_before = w.project().field(48);
        w.type(field, QStringLiteral("14,5"));
        // While typing, 14,5 is stored at once; the range check runs only on leaving the field.
        QCOMPARE(w.project().field(48), std::string("14,5"));
        w.leave_to(w.field(10));
        // Leaving brings exactly one error. Its title is one German text, and its message is two
        // German texts around the range 3,0 - 14,0.
        QCOMPARE(w.errors.size(), 1);
        QCOMPARE(w.errors.first(), qs(german()[331]) + QStringLiteral("|") + qs(german()[328]) +
                                       QStringLiteral("3,0 - 14,0") + qs(german()[330]));
        // After the error the field shows its old text, the project holds its old value, and the
        // focus is back in the field.
        QCOMPARE(field->text(), before);
        QCOMPARE(w.project().field(48), stored_before);
        QVERIFY(field->hasFocus());
        // A value within the range is rewritten with one decimal.
        w.type(field, QStringLiteral("12"));
        w.leave_to(w.field(10));
        QCOMPARE(field->text(), QStringLiteral("12,0"));
        // A value within the range adds no error, so the count stays at one.
        QCOMPARE(w.errors.size(), 1);
    }

    void the_prop_7_page_shows_its_own_slots_and_thresholds() {
        PagesWindow w;
        w.show_page(ConfigPage::general, 0);
        w.click(w.box("chk_cv473_0"));  // S-BUS offers Prop #5..#10
        w.show_page(ConfigPage::channels);
        auto* strip = w.find<TabStrip>(QStringLiteral("xts_prop"));
        // Tab 5 is Prop #7, because the strip starts at Prop #2 (2 + 5 = 7).
        QVERIFY(strip->isTabVisible(5));
        strip->setCurrentIndex(5);  // Prop #7
        QCoreApplication::processEvents();
        auto* curve = w.panel()->findChild<PropCurveWidget*>();
        QCOMPARE(curve->channel(), 7);
        // The thresholds of channel 7 start at field 598.
        QCOMPARE(prop_threshold_cv(7), 598);
        auto* group = w.find<QGroupBox>(QStringLiteral("fra_prop"));
        QVERIFY(group->title().endsWith(QStringLiteral("#7")));
        // The slots on show are those of channel 7 (CV 536 onwards).
        for (FunctionSelector* selector : w.panel()->findChildren<FunctionSelector*>()) {
            const int slot = selector->slot();
            // Only the selectors of channels 2 to 10 are checked, nine channels of
            // prop_slots_per_channel slots each. Of those, only channel 7's may be visible.
            if (slot < prop_first_slot(2) || slot >= prop_first_slot(2) + 9 * prop_slots_per_channel) continue;
            const bool channel_7 = slot >= prop_first_slot(7) && slot < prop_first_slot(7) + prop_slots_per_channel;
            QCOMPARE(selector->isVisible(), channel_7);
        }
        // Its thresholds are the fields 598..601, drawn where they stand.
        const QPoint t1 = curve->handle_position(0);
        w.project().set_field(598, "90");
        w.window->document().edited();
        QVERIFY(curve->handle_position(0) != t1);
        // The volume channel on Prop #7 takes the page with a note.
        w.show_page(ConfigPage::general, 0);
        // Entry 7 puts the volume on Prop #7, so the channels page shows the note and disables
        // that channel's slots.
        w.choose(w.list(QStringLiteral("cmb_prop_volume_0")), 7);
        w.show_page(ConfigPage::channels);
        auto* note = w.find<QLabel>(QStringLiteral("lab_prop_hinweis"));
        QCOMPARE(note->text(), qs(german()[524]) + QStringLiteral(" Prop #7"));
        // While the note is shown the channel's slots cannot be chosen.
        auto* first = w.panel()->findChild<FunctionSelector*>(QStringLiteral("uctr_funktion_%1").arg(prop_first_slot(7)));
        QVERIFY(first != nullptr);
        QVERIFY(!first->isEnabled());
    }

    void slider_labels_turn_red_outside_the_normal_travel() {
        PagesWindow w;
        w.show_page(ConfigPage::servos, 1);
        auto* slider = w.find<QSlider>(QStringLiteral("sli_servo_0"));
        auto* label = w.find<QLabel>(QStringLiteral("lab_servo_0_0"));
        // The maximum is 2000 for normal travel, and the box clicked next raises it to 2300.
        QCOMPARE(slider->maximum(), 2000);
        w.click(w.box("chk_cv006_4"));  // extended travel of servo 1
        QCOMPARE(slider->maximum(), 2300);
        slider->setValue(2300);
        QCOMPARE(label->text(), QStringLiteral("2,300ms"));
        // 2300 lies beyond 2000, so the label is red. Back at 1500 it turns black.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The slider writes into servo_sliders[0] at once.
        QCOMPARE(w.project().servo_sliders[0], 2300);
        slider->setValue(1500);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // A direct channel takes the sliders away.
        w.choose(w.list(QStringLiteral("cmb_servo_direkt_2")), 2);
        QVERIFY(!slider->isEnabled());
        QVERIFY(!w.box("chk_cv006_4")->isChecked());
    }

    void coupled_fields_follow_while_typing_and_on_leaving() {
        PagesWindow w;
        w.show_page(ConfigPage::driving_sound, 0);
        // Field 47 is copied into speed_change_mirror_field while typing, and the TWB-3 page shows
        // the same value in txt_cv047_twb.
        w.type(w.field(47), QStringLiteral("-20"));
        QCOMPARE(w.project().field(speed_change_mirror_field), std::string("-20"));
        w.show_page(ConfigPage::twb3);
        QCOMPARE(w.find<QLineEdit>(QStringLiteral("txt_cv047_twb"))->text(), QStringLiteral("-20"));

        w.show_page(ConfigPage::random_sounds);
        w.type(w.field(108), QStringLiteral("30"));
        w.type(w.field(109), QStringLiteral("20"));
        // With 108 at 30 over 109 at 20, leaving lowers 108 to 20. Then 1000 lies outside 1 - 999,
        // so it is refused with an error and the text returns to 20.
        w.leave_to(w.field(110));
        QCOMPARE(w.field(108)->text(), QStringLiteral("20"));
        w.type(w.field(108), QStringLiteral("1000"));
        w.leave_to(w.field(110));
        QCOMPARE(w.field(108)->text(), QStringLiteral("20"));
        QVERIFY(w.errors.last().contains(QStringLiteral("1 - 999")));
    }

    void a_language_file_without_the_page_ids_shows_the_german_captions() {
        // The Dansk file holds only ids 24 and 1200. Those show in Danish, and the other captions
        // checked show the German text.
        PagesWindow w(QStringLiteral("Dansk"), {{24, QStringLiteral("Generelt")}, {1200, QStringLiteral("Konfiguration")}});
        QCOMPARE(w.panel()->sub_tab_strip(ConfigPage::general)->tabText(0), QStringLiteral("Generelt"));
        QCOMPARE(w.find<QGroupBox>(QStringLiteral("fra_konfiguration"))->title(), QStringLiteral("Konfiguration"));
        QCOMPARE(w.radio(QStringLiteral("opt_modus_0"))->text(), QStringLiteral("Analogbetrieb"));
        QCOMPARE(w.find<QGroupBox>(QStringLiteral("fra_akku"))->title(), QStringLiteral("Akku-Spannungsüberwachung"));
    }

    void pages_follow_the_rules_at_once() {
        PagesWindow w;
        // The manual multiswitch type shows its frame on its own sub-page only.
        w.show_page(ConfigPage::varnik, 0);
        auto* manual_1 = w.find<QGroupBox>(QStringLiteral("fra_manuell_1"));
        QVERIFY(!manual_1->isVisible());
        // Type 13 on sub-page 0 shows fra_manuell_1 there. On sub-page 1 neither manual frame is
        // visible.
        w.choose(w.list(QStringLiteral("cmb_varnik_typ_0")), 13);
        QVERIFY(manual_1->isVisible());
        w.show_page(ConfigPage::varnik, 1);
        QVERIFY(!manual_1->isVisible());
        QVERIFY(!w.find<QGroupBox>(QStringLiteral("fra_manuell_2"))->isVisible());

        // S-BUS without the TWB-3: nine channel tabs, the neutral frame still ends in "#4".
        w.show_page(ConfigPage::general, 0);
        w.click(w.box("chk_cv473_0"));
        w.show_page(ConfigPage::channels);
        auto* strip = w.find<TabStrip>(QStringLiteral("xts_prop"));
        int shown = 0;
        // The test counts the visible tabs: nine with S-BUS and without the TWB-3.
        for (int i = 0; i < strip->count(); ++i) shown += strip->isTabVisible(i) ? 1 : 0;
        QCOMPARE(shown, 9);
        auto* neutral = w.find<QGroupBox>(QStringLiteral("fra_neutralstellung"));
        QVERIFY(neutral->title().endsWith(QStringLiteral("#4")));
        w.show_page(ConfigPage::twb3);
        // Ticking the TWB-3 turns S-BUS off, and the neutral frame's title then ends in #10.
        w.click(w.box("chk_cv471_0"));
        QVERIFY(neutral->title().endsWith(QStringLiteral("#10")));
        QVERIFY(!w.project().flag(Flag::sbus_enabled));

        // Outputs 11 and 12 grey while their connections drive servos.
        w.show_page(ConfigPage::servos, 1);
        w.click(w.box("chk_cv001_6"));
        w.show_page(ConfigPage::outputs);
        QVERIFY(!w.find<QLabel>(QStringLiteral("lab_ausgang_10"))->isEnabled());
        QVERIFY(w.find<QLabel>(QStringLiteral("lab_ausgang_11"))->isEnabled());

        // The recording note comes once in a program run.
        w.show_page(ConfigPage::general, 0);
        w.click(w.box("chk_cv007_0"));
        w.click(w.box("chk_cv007_0"));
        w.click(w.box("chk_cv007_0"));
        // Three toggles of the recording box record one note only.
        QCOMPARE(w.notes.size(), 1);
        QVERIFY(w.notes.first().startsWith(qs(german()[408]) + QStringLiteral("\n\n") + qs(german()[407])));

        // DMV takes the hazard brake light and its follower, and keeps the brake light at standstill.
        w.show_page(ConfigPage::outputs);
        w.click(w.box("chk_cv000_2"));
        w.click(w.box("chk_cv472_1"));
        w.click(w.box("chk_cv473_2"));
        w.show_page(ConfigPage::general, 0);
        // Switching to mode 3 after ticking the three boxes clears two of them and leaves
        // chk_cv000_2 ticked but disabled.
        w.click(w.radio(QStringLiteral("opt_modus_3")));
        w.show_page(ConfigPage::outputs);
        QVERIFY(!w.box("chk_cv472_1")->isChecked());
        QVERIFY(!w.box("chk_cv473_2")->isChecked());
        QVERIFY(w.box("chk_cv000_2")->isChecked());
        QVERIFY(!w.box("chk_cv000_2")->isEnabled());
    }

    void a_project_made_by_clicking_builds_the_image_of_the_same_project_read_from_its_file() {
        // A project is built by clicks across the pages, saved, and opened in a second window. The
        // two configuration images are then compared value by value.
        PagesWindow clicked;
        QVERIFY(clicked.commands->new_project());
        clicked.show_page(ConfigPage::general, 0);
        clicked.click(clicked.radio(QStringLiteral("opt_modus_2")));
        clicked.type(clicked.field(210), QStringLiteral("80"));
        // Leaving field 210 commits the typed 80 before the next click.
        clicked.leave_to(clicked.field(213));
        clicked.click(clicked.box("chk_cv473_1"));  // KVRT
        clicked.choose(clicked.list(QStringLiteral("cmb_prop_volume_0")), 6);
        clicked.choose(clicked.list(QStringLiteral("cmb_sbus_1")), 3);
        clicked.show_page(ConfigPage::driving_sound, 0);
        clicked.choose(clicked.list(QStringLiteral("cmb_fg_vw_0")), 2);
        clicked.click(clicked.radio(QStringLiteral("opt_prop2_1")));
        clicked.show_page(ConfigPage::varnik, 0);
        clicked.click(clicked.box("chk_cv001_4"));
        clicked.choose(clicked.list(QStringLiteral("cmb_varnik_typ_0")), 1);
        clicked.show_page(ConfigPage::outputs);
        clicked.choose(clicked.list(QStringLiteral("cmb_ausgang_1")), 2);
        clicked.choose(clicked.list(QStringLiteral("cmb_pwm_1")), 25);
        clicked.click(clicked.box("chk_cv472_1"));  // hazard brake light
        clicked.show_page(ConfigPage::twb3);
        clicked.click(clicked.radio(QStringLiteral("opt_twb_motor_1")));
        clicked.click(clicked.box("chk_cv700_5"));
        clicked.show_page(ConfigPage::servos, 1);
        clicked.click(clicked.box("chk_cv001_6"));
        clicked.find<QSlider>(QStringLiteral("sli_servo_1"))->setValue(1800);
        // A copy is taken before saving, and the checks confirm the clicks reached the project.
        const Project made = clicked.project();
        QCOMPARE(made.list(ListControl::prop_volume), 6);
        QVERIFY(made.flag(Flag::varnik1_on));
        QVERIFY(made.flag(Flag::brake_light_afterglow));

        const QString path = clicked.shell.file(QStringLiteral("clicked.zor"));
        clicked.dialogs->save_names << path;
        QVERIFY(clicked.commands->save_as());
        PagesWindow loaded;
        // A second window opens the saved file, and both images must build without error.
        QVERIFY(loaded.commands->open_file(path));
        const ImageBuildResult a = build_configuration_image(made);
        const ImageBuildResult b = build_configuration_image(loaded.project());
        QVERIFY(a.ok() && b.ok());
        // Every index of the image is compared, and a failure gives the CV and both values.
        for (int cv = 0; cv < configuration_image_size; ++cv)
            QVERIFY2(a.image()[static_cast<std::size_t>(cv)] == b.image()[static_cast<std::size_t>(cv)],
                     qPrintable(QStringLiteral("CV%1: %2 clicked, %3 loaded").arg(cv).arg(a.image()[cv]).arg(b.image()[cv])));
        // The loaded window shows what was clicked.
        loaded.show_page(ConfigPage::general, 0);
        QVERIFY(loaded.radio(QStringLiteral("opt_modus_2"))->isChecked());
        // List value 6 shows as "Prop #6" in the loaded window.
        QCOMPARE(loaded.list(QStringLiteral("cmb_prop_volume_0"))->currentText(), QStringLiteral("Prop #6"));
        QCOMPARE(loaded.field(210)->text(), QStringLiteral("80"));
    }
};

QTEST_MAIN(ConfigPagesTest)
#include "config_pages_test.moc"
