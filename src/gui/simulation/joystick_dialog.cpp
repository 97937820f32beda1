/*
 * Builds a table with one row per simulation control, slider targets first and button targets
 * after. Each row shows its current assignment and has Assign and Clear buttons. Assign sets the
 * control being listened for; the next axis deflection past half travel, or the next button press,
 * from the JoystickInput then goes into the dialog's own copy of the assignment. refresh redraws
 * the assignment column and the status line after every change and whenever devices come or go.
 */
#include "gui/simulation/joystick_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {
// These are numbers of the dialog's texts in the TextTable passed in. text() looks them up, and
// the slider, drive, sound, axis and button texts are filled in with .arg.
constexpr int text_title = 1616;
constexpr int text_no_device = 1617;
constexpr int text_listening = 1618;
constexpr int text_control = 1619;
constexpr int text_assigned = 1620;
constexpr int text_assign = 1621;
constexpr int text_clear = 1622;
constexpr int text_axis = 1623;
constexpr int text_button = 1624;
constexpr int text_slider = 1625;
constexpr int text_drive = 1626;
constexpr int text_sound = 1627;
constexpr int text_connected = 1628;
// A stick counts as moved for the assignment past half its travel.
constexpr double moved_enough = 0.5;
}  // namespace

JoystickDialog::JoystickDialog(JoystickInput& input, JoystickAssignment assignment, const TextTable& texts,
                               QWidget* parent)
    : QDialog(parent), input_(input), assignment_(std::move(assignment)), texts_(texts) {
    setObjectName(QStringLiteral("frm_joystick"));
    setWindowTitle(text(text_title));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lab_joystick_status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    const QStringList targets = JoystickAssignment::slider_targets() + JoystickAssignment::button_targets();
    // The table has 34 rows: 2 sliders, 2 drives and 30 sounds.
    table_ = new QTableWidget(static_cast<int>(targets.size()), 4, this);
    table_->setObjectName(QStringLiteral("grd_joystick"));
    table_->setAccessibleName(text(text_title));
    table_->setHorizontalHeaderLabels({text(text_control), text(text_assigned), QString(), QString()});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < targets.size(); ++row) {
        const QString target = targets[row];
        auto* item = new QTableWidgetItem(caption(target));
        // The target name is stored in column 0's user data; refresh reads it back to match each
        // row against the assignment.
        item->setData(Qt::UserRole, target);
        table_->setItem(row, 0, item);
        // An empty item is placed now because refresh sets its text and expects the item to exist.
        table_->setItem(row, 1, new QTableWidgetItem);
        auto* assign = new QPushButton(text(text_assign), table_);
        assign->setObjectName(QStringLiteral("cmd_assign_") + target);
        assign->setAccessibleName(text(text_assign) + QStringLiteral(": ") + caption(target));
        // target is captured by value, so each row's button keeps its own control after the loop
        // variable is gone.
        connect(assign, &QPushButton::clicked, this, [this, target] { listen_for(target); });
        table_->setCellWidget(row, 2, assign);
        auto* clear = new QPushButton(text(text_clear), table_);
        clear->setObjectName(QStringLiteral("cmd_clear_") + target);
        clear->setAccessibleName(text(text_clear) + QStringLiteral(": ") + caption(target));
        // Clearing does not end a pending listen, so one row can be cleared while another still
        // waits for input.
        connect(clear, &QPushButton::clicked, this, [this, target] {
            assignment_.clear(target);
            refresh();
        });
        table_->setCellWidget(row, 3, clear);
    }
    table_->resizeColumnsToContents();
    layout->addWidget(table_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 480);

    // devices_changed reruns refresh, so the status line follows sticks as they are plugged in and
    // unplugged.
    connect(&input_, &JoystickInput::axis_moved, this, &JoystickDialog::axis_moved);
    connect(&input_, &JoystickInput::button_changed, this, &JoystickDialog::button_changed);
    connect(&input_, &JoystickInput::devices_changed, this, &JoystickDialog::refresh);
    refresh();
}

QString JoystickDialog::text(int id) const { return qs(texts_[id]); }

QString JoystickDialog::caption(const QString& target) const {
    // Strips the prefix to get the number: "slider2" drops six characters and gives 2, "sound12"
    // drops five and gives 12, "drive1" drops five and gives 1.
    const int n = target.right(target.size() - (target.startsWith(QStringLiteral("slider")) ? 6 : 5)).toInt();
    if (target.startsWith(QStringLiteral("slider"))) return text(text_slider).arg(n);
    if (target.startsWith(QStringLiteral("drive"))) return text(text_drive).arg(n);
    return text(text_sound).arg(n);
}

void JoystickDialog::listen_for(const QString& target) {
    listening_ = target;
    refresh();
}

void JoystickDialog::axis_moved(int axis, double value) {
    // Only a slider target takes an axis, and only once the axis is past half travel: 0.3 is
    // ignored, -0.7 is taken. While nothing is being listened for, listening_ matches no target
    // and the event is dropped.
    if (!JoystickAssignment::slider_targets().contains(listening_) || std::abs(value) < moved_enough) return;
    // assign_axis takes the target away from any axis that had it before; listening then stops.
    assignment_.assign_axis(axis, listening_);
    listening_.clear();
    refresh();
}

void JoystickDialog::button_changed(int button, bool pressed) {
    // Releases are ignored, so the press itself makes the assignment; a button can never go to a
    // slider target.
    if (!pressed || !JoystickAssignment::button_targets().contains(listening_)) return;
    assignment_.assign_button(button, listening_);
    listening_.clear();
    refresh();
}

void JoystickDialog::refresh() {
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString target = table_->item(row, 0)->data(Qt::UserRole).toString();
        QString shown;
        // Indices are shown counting from 1, so axis 0 appears as axis 1; buttons are numbered the
        // same way.
        for (const auto& [axis, t] : assignment_.axes)
            if (t == target) shown = text(text_axis).arg(axis + 1);
        for (const auto& [button, t] : assignment_.buttons)
            if (t == target) shown = text(text_button).arg(button + 1);
        table_->item(row, 1)->setText(shown);
    }
    // A pending listen takes priority in the status line, then the absence of devices, then the
    // list of connected device names.
    if (!listening_.isEmpty()) status_->setText(text(text_listening).arg(caption(listening_)));
    else if (input_.device_count() == 0) status_->setText(text(text_no_device));
    else status_->setText(text(text_connected) + input_.device_names());
}

}  // namespace orbelle::gui
