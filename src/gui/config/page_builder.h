#pragma once
// Small helpers the page builders share: frames, captioned labels, field rows
// whose label and unit follow the field's state, and the function-slot rows.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QString>

#include "gui/config/bound_controls.h"
#include "gui/config/config_binder.h"
#include "gui/config/page_texts.h"

class QPushButton;
class QRadioButton;

namespace orbelle::gui {

class PageBuilder {
public:
    explicit PageBuilder(ConfigBinder& binder) : binder_(binder) {}
    ConfigBinder& binder() { return binder_; }

    QGroupBox* frame(QWidget* parent, const Caption& title, const QString& object_name,
                     const QString& suffix = {});
    QLabel* label(QWidget* parent, const Caption& c, const QString& prefix = {}, const QString& suffix = {});
    QCheckBox* flag(QWidget* parent, Flag flag, const Caption& c);
    QRadioButton* caption_button(QRadioButton* button, const Caption& c);
    QPushButton* button(QWidget* parent, const Caption& c, const QString& object_name);
    FieldEdit* field(QWidget* parent, int field, int width = 52);

    // Label, field and an optional unit in one grid row starting at `column`; the
    // label and unit are enabled and shown with the field.
    FieldEdit* field_row(QGridLayout* grid, int row, const Caption& label, int field, const Caption& unit = {},
                         int column = 0);
    // `widget` is enabled and shown with field n.
    void follow_field(QWidget* widget, int field);
    // `widget` is enabled and shown with box `flag`.
    void follow_box(QWidget* widget, Flag flag);

    // The function-selection control of slot k, enabled and shown as the slot.
    QWidget* slot(QWidget* parent, int slot);
    // The "Memory" box of slot k.
    QCheckBox* memory_box(QWidget* parent, int slot);

private:
    ConfigBinder& binder_;
};

// A grid layout with the pages' spacing.
QGridLayout* page_grid(QWidget* parent, int margin = 6);

}  // namespace orbelle::gui
