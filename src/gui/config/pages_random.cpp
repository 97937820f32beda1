// Page 3 "Zufallssounds": when the eight random sounds may play and their pauses.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/text/paths.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;
// Bundles the random-sounds text group, the piece number and the German text into one Caption.
Caption rnd(int piece, const char* german) { return {pt::random, piece, german}; }

// "(name)" of a random sound's file, shortened after 19 characters when the name is long.
QString wav_name_label(const QString& name) {
    // An empty name gives an empty label, with no parentheses.
    if (name.isEmpty()) return {};
    const QString shown = QStringLiteral("(") + name;
    // A name of up to 15 characters is shown whole in parentheses. For a 20-character name,
    // left(19) keeps the opening parenthesis and the first 18 characters, and "...)" follows.
    return name.size() > 15 ? shown.left(19) + QStringLiteral("...)") : shown + QStringLiteral(")");
}

// One condition check box for random sound k (counted from 1) and condition column 0 to 3. Its
// object name joins that column's control name with k - 1.
QCheckBox* condition_box(ConfigBinder& binder, QWidget* parent, int k, int column) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QStringLiteral("%1_%2").arg(qs(random_condition_columns[static_cast<std::size_t>(column)].control)).arg(k - 1));
    ConfigBinder* b = &binder;
    // clicked fires only on user action, so only the user's changes are written to the project and
    // reported through edited().
    QObject::connect(box, &QCheckBox::clicked, box, [b, k, column](bool on) {
        b->project().set_random_condition(k, column, on);
        b->edited();
    });
    binder.on_refresh(box, [box, k, column](const Project& project, const DerivedState&) {
        // Blocks the box's signals while it is synced to the project, so the refresh is never
        // taken for an edit.
        const QSignalBlocker quiet(box);
        box->setChecked(project.random_condition(k, column));
    });
    return box;
}

}  // namespace

void build_random_sounds_page(PageBuilder& b, QWidget* page) {
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(4, 4, 4, 4);
    QGroupBox* frame = b.frame(page, {27, -1, "Zufallssounds"}, QStringLiteral("fra_zufallssounds"));
    auto* layout = new QVBoxLayout(frame);
    // Two radio buttons share the zufallsound option group. The first limits random sounds to the
    // function, and the second turns them on in general.
    const QVector<QRadioButton*> always = make_option_buttons(
        b.binder(), 2, option_group_binding(OptionGroup::zufallsound), frame, QStringLiteral("opt_zufallsound"));
    layout->addWidget(
        b.caption_button(always[0], rnd(0, "Zufallsound nur ein, wenn die Funktion ' Zufallsound ein' aktiviert ist")));
    layout->addWidget(b.caption_button(always[1], rnd(1, "Zufallsound generell ein")));
    layout->addWidget(b.flag(frame, Flag::no_simultaneous_random, rnd(2, "Keine Zufallssounds gleichzeitig abspielen")));
    layout->addSpacing(6);

    auto* table = new QWidget(frame);
    QGridLayout* grid = page_grid(table, 0);
    grid->setHorizontalSpacing(10);
    // The header takes two rows. Row 0 holds the group titles spanning two columns each
    // ("Fahrsound" over 3 and 4, "Pause" over 5 and 6), and row 1 names each column.
    grid->addWidget(b.label(table, rnd(3, "Stand")), 1, 1, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(4, "Fahrt")), 1, 2, Qt::AlignHCenter);
    grid->addWidget(b.label(table, {19, -1, "Fahrsound"}), 0, 3, 1, 2, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(5, "aus")), 1, 3, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(6, "ein")), 1, 4, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(7, "Pause (s)")), 0, 5, 1, 2, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(8, "min.")), 1, 5, Qt::AlignHCenter);
    grid->addWidget(b.label(table, rnd(9, "max.")), 1, 6, Qt::AlignHCenter);
    for (int k = 1; k <= random_sound_count; ++k) {
        // Sound rows start at grid row 2, below the two header rows.
        const int row = 1 + k;
        grid->addWidget(b.label(table, {113, -1, "Zufallssound"}, {}, QStringLiteral(" %1:").arg(k)), row, 0);
        // The four condition boxes fill columns 1 to 4, in the same order as the headings above
        // them.
        for (int column = 0; column < 4; ++column)
            grid->addWidget(condition_box(b.binder(), table, k, column), row, 1 + column, Qt::AlignHCenter);
        grid->addWidget(b.field(table, random_pause_min_cv(k), 44), row, 5);
        grid->addWidget(b.field(table, random_pause_max_cv(k), 44), row, 6);
        auto* name = new QLabel(table);
        name->setObjectName(QStringLiteral("lab_zufall_wav_%1").arg(k - 1));
        name->setMinimumWidth(170);
        // Random sound k uses the sound slot random_sound_first_slot + k - 1.
        const int slot = random_sound_first_slot + k - 1;
        // Each refresh shows the shortened name of the slot's file and puts the full file part in
        // the tooltip.
        b.binder().on_refresh(name, [name, slot](const Project& project, const DerivedState&) {
            const QString file = qs(file_part(project.sound(slot).file));
            name->setText(wav_name_label(file));
            name->setToolTip(file);
        });
        grid->addWidget(name, row, 7);
    }
    // The column after the file names takes the spare width, so the table stays at the left.
    grid->setColumnStretch(8, 1);
    layout->addWidget(table);
    layout->addStretch(1);
    outer->addWidget(frame);
    outer->addStretch(1);
}

}  // namespace orbelle::gui
