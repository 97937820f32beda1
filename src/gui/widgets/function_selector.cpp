/*
 * Shows and edits the function code of one slot of the project as a combo box with exactly one
 * item, whose text refresh rewrites from the project and the widget text table. The document's
 * changed and replaced signals and a language change all call refresh. Clicks, Space, Enter, F4,
 * Alt+Down and showPopup all lead to choose, which opens the shared picker dialog and stores a new
 * code through set_function_code. Only when that call applies the code does choose refresh, mark
 * the document edited and emit function_changed. Painting cuts a long name to the text field's
 * width, and the hover hint then begins with the whole name.
 */
#include "gui/widgets/function_selector.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <QKeyEvent>
#include <QWheelEvent>

#include "core/model/rules.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/function_names.h"
#include "gui/widgets/function_picker_dialog.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

FunctionSelector::FunctionSelector(ProjectDocument& document, int slot, QWidget* parent)
    : QComboBox(parent), document_(document), slot_(std::clamp(slot, 0, function_slot_count - 1)) {
    // The name carries the clamped slot, so slot 7 gives "uctr_funktion_7".
    setObjectName(QStringLiteral("uctr_funktion_%1").arg(slot_));
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // refresh only rewrites the text of item 0, so this one item must exist before the first
    // refresh call below.
    addItem(QString());
    // A white box like a text field, not a grey button.
    QPalette white = palette();
    // The Button role takes the Base colour, the one text fields are filled with.
    white.setColor(QPalette::Button, white.color(QPalette::Base));
    setPalette(white);
    // The shown name depends on the project's contents, on which project is loaded and on the
    // language, so each of these three signals re-captions the box.
    connect(&document_, &ProjectDocument::changed, this, &FunctionSelector::refresh);
    connect(&document_, &ProjectDocument::replaced, this, &FunctionSelector::refresh);
    connect(&WidgetTexts::instance(), &WidgetTexts::changed, this, &FunctionSelector::refresh);
    refresh();
}

int FunctionSelector::funktion_nr() const {
    return document_.project().functions[static_cast<std::size_t>(slot_)].code;
}

void FunctionSelector::refresh() {
    const Project& project = std::as_const(document_).project();
    const int code = funktion_nr();
    // The name sources join the project and the text table; their sound_file entry feeds the
    // tooltip.
    const FunctionNameSources sources = function_name_sources(project, widget_texts());
    setItemText(0, qs(funktion_2_cmb(code, sources)));
    setToolTip(qs(function_tooltip(code, sources.sound_file)));
}

void FunctionSelector::choose() {
    // Every route into choose passes here, so a disabled selector opens no picker.
    if (!isEnabled()) return;
    const int old_code = funktion_nr();
    FunctionPickerDialog& picker = FunctionPickerDialog::shared(window());
    const std::optional<int> chosen = picker.choose(std::as_const(document_).project(), slot_, old_code, widget_texts());
    // Closing without a choice, or choosing the code already stored, leaves the project untouched
    // and emits nothing.
    if (!chosen || *chosen == old_code) return;
    // The model call may refuse the code; in that case the box keeps its old name, the document is
    // not marked edited and no signal goes out.
    if (!set_function_code(document_.project(), slot_, *chosen).applied) return;
    refresh();
    document_.edited();
    // Emitted last, so that receivers of the signal see the new code in the project and in the
    // box.
    Q_EMIT function_changed(slot_, *chosen);
}

// Anything that would drop down the list opens the picker instead, so the one-item list is never
// shown.
void FunctionSelector::showPopup() { choose(); }

QRect FunctionSelector::name_room() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Painting and the tooltip measure the name against this text area, which excludes the frame
    // and the arrow.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

void FunctionSelector::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn first; the label is drawn separately so its text can be
    // shortened.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // A name wider than the text area keeps its start and ends in an ellipsis.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, name_room().width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool FunctionSelector::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString name = itemText(0);
        // Only an overflowing name changes the hint; otherwise the base class shows the tooltip as
        // set.
        if (fontMetrics().horizontalAdvance(name) > name_room().width()) {
            // With no tooltip set, the hint is just the whole name. Otherwise the tooltip follows
            // the name on a second line.
            const QString tip = toolTip().isEmpty() ? name : name + QStringLiteral("\n") + toolTip();
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
            // Returning true keeps the base class from replacing this hint with the plain tooltip.
            return true;
        }
    }
    return QComboBox::event(event);
}

// Ignoring the wheel passes it on to the parent, so scrolling a page over the box never changes
// its function.
void FunctionSelector::wheelEvent(QWheelEvent* event) { event->ignore(); }

void FunctionSelector::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            choose();
            return;
        case Qt::Key_Down:
            // Plain Down is swallowed like Up, since there is no second entry to step to; only
            // Alt+Down opens the picker.
            if (event->modifiers() & Qt::AltModifier) choose();
            return;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return;  // one entry only: nothing to step through
        default:
            // Other keys, such as Tab, keep the combo box's own handling.
            QComboBox::keyPressEvent(event);
    }
}

}  // namespace orbelle::gui
