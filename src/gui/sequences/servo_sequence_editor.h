#pragma once
// The sub-page "Servosequenz 1 + 2": a frame per servo sequence with its
// switch, step count, "Einmal"/"Schleife", extended travel and sound option,
// and its step grid. The context menu "Servo-Sequenz" works on the grid used last.
#include <QString>
#include <QWidget>
#include <array>

#include "core/lang/text_table.h"
#include "core/sequences/sequence_captions.h"
#include "core/sequences/servo_sequence.h"
#include "gui/sequences/sequence_services.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace orbelle::gui {

class ProjectDocument;
class SequenceGridView;

class ServoSequenceEditor : public QWidget {
    Q_OBJECT
public:
    // `menu`: the window's "Servo-Sequenz" menu, or null for a menu of its own.
    ServoSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services,
                        QMenu* menu = nullptr, QWidget* parent = nullptr);

    struct Controls {
        QGroupBox* frame = nullptr;
        QCheckBox* on = nullptr;             // "Servo k Sequenz ein"
        QLabel* steps_label = nullptr;
        QLineEdit* steps = nullptr;
        QRadioButton* once = nullptr;        // "Einmal"
        QRadioButton* loop = nullptr;        // "Schleife"
        QCheckBox* extended_travel = nullptr;
        QRadioButton* sound_on_movement = nullptr;
        QRadioButton* sound_not_at_rest = nullptr;
        SequenceGridView* grid = nullptr;
    };
    // Servo sequence k = 1, 2.
    const Controls& controls(int k) const { return controls_.at(static_cast<std::size_t>(k - 1)); }
    QMenu* context_menu() const { return menu_; }
    QAction* menu_action(int index) const;

    // The grid the context menu works on (the one used last), 1 or 2.
    int current_servo_grid() const { return current_grid_; }
    void set_current_servo_grid(int k);

    void refresh();
    void retranslate();

    // The menu commands on the current servo grid.
    bool delete_step();
    bool insert_step();
    bool export_to(const QString& path);
    bool import_from(const QString& path);
    void export_with_dialog();
    void import_with_dialog();

private:
    QGroupBox* build_frame(int k);
    void connect_menu();
    void steps_left(int k);
    void user_edited();

    ProjectDocument& document_;
    const TextTable& texts_;
    SequenceServices services_;
    SequenceCaptions captions_;
    QMenu* menu_ = nullptr;
    std::array<Controls, servo_sequence_count> controls_{};
    int current_grid_ = 1;
    bool own_edit_ = false;
};

}  // namespace orbelle::gui
