// Every value the compare names sits where it says: its control exists in the
// window under that object name, and on the configuration page the compare
// gives (so a double click and the changed marks reach it).
#include <QLocale>

#include "core/compare/project_compare.h"
#include "core/model/fields.h"
#include "undo_compare_window.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// The configuration page that holds `w`, or -1.
int page_of(ConfigPanel* panel, QWidget* w) {
    for (int i = 0; i < config_page_count; ++i)
        if (panel->page(i) && panel->page(i)->isAncestorOf(w)) return i;
    return -1;
}

// One project per changed value: every flag, list, option group, output value and field.
std::vector<Project> single_changes(const Project& base) {
    std::vector<Project> out;
    for (const FlagOption& f : flag_options) {
        Project p = base;
        p.set_flag(f.flag, !p.flag(f.flag));
        out.push_back(p);
    }
    for (const ListInfo& l : list_controls) {
        Project p = base;
        p.set_list(l.list, p.list(l.list) == 0 ? 1 : 0);
        out.push_back(p);
    }
    for (const OptionGroupInfo& g : option_groups) {
        Project p = base;
        p.set_option(g.group, p.option(g.group) == 0 ? 1 : 0);
        out.push_back(p);
    }
    for (int n = 1; n <= output_count; ++n) {
        Project p = base;
        p.output(n).function = p.output(n).function == 0 ? 1 : 0;
        out.push_back(p);
    }
    for (int cv : numeric_fields()) {
        if (cv >= field_cv_limit) continue;
        Project p = base;
        p.set_field(cv, p.field(cv) == "7" ? "8" : "7");
        out.push_back(p);
    }
    return out;
}

}  // namespace

class ComparePlacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void every_named_control_is_on_its_page() {
        ToolsWindow w;
        w.window->build_configuration();  // the pages are built when first needed
        const Project base = w.project();
        QStringList missing;
        QStringList misplaced;
        int found = 0;
        for (const Project& changed : single_changes(base)) {
            for (const ValueDifference& d : compare_projects(base, changed, {})) {
                if (d.place.control.empty()) continue;
                QWidget* control = w.window->findChild<QWidget*>(QString::fromStdString(d.place.control));
                if (!control) {
                    // Shown by the sequence editors and the second multiswitch page's timing rows.
                    static const QStringList elsewhere{QStringLiteral("chk_cv009_0"), QStringLiteral("chk_cv009_1")};
                    if (elsewhere.contains(QString::fromStdString(d.place.control)) ||
                        (d.key >= "field 350" && d.key <= "field 355"))
                        continue;
                    missing << QString::fromStdString(d.place.control);
                    continue;
                }
                ++found;
                const int page = page_of(w.panel(), control);
                if (qEnvironmentVariableIsSet("ORBELLE_DUMP_PLACES"))
                    qInfo("%s %d", d.place.control.c_str(), page);
                if (d.place.config_page >= 0 && page != d.place.config_page)
                    misplaced << QStringLiteral("%1: %2 != %3")
                                     .arg(QString::fromStdString(d.place.control))
                                     .arg(d.place.config_page)
                                     .arg(page);
            }
        }
        QVERIFY2(found > 250, qPrintable(QString::number(found)));
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral(", "))));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(ComparePlacesTest)
#include "compare_places_test.moc"
