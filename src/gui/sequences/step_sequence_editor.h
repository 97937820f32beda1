#pragma once
// What the output-sequence and function-sequence pages share: the strip of
// eight sequences, the frame with the step count and loop fields, the step
// grid with its context menu, and export and import through the services.
// The image in the project is the authority; the page only shows one block.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/lang/text_table.h"
#include "core/sequences/sequence_captions.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/sequence_layout.h"
#include "gui/sequences/sequence_services.h"

class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace orbelle::gui {

class GridAccess;
class ProjectDocument;
class SequenceGridView;
class TabStrip;

// The three fields of a step editor.
enum class StepField { steps, loop_start, loop_end };

class StepSequenceEditor : public QWidget {
    Q_OBJECT
public:
    ~StepSequenceEditor() override;

    // The sequence shown, 1..8.
    int current_sequence() const { return current_; }
    void show_sequence(int q);

    TabStrip* tab_strip() const { return tabs_; }
    SequenceGridView* grid() const { return grid_; }
    QLineEdit* field(StepField which) const;
    QMenu* context_menu() const { return menu_; }
    // The context-menu entry with the given index (the same numbering as the
    // menu's item names; separators count).
    QAction* menu_action(int index) const;

    // Reads the project anew (a new or loaded project, or a change made elsewhere).
    void refresh();
    // Captions from the text table (after a language change).
    void retranslate();

    // The commands of the context menu on the grid's current cell.
    bool delete_step();
    bool insert_step();
    // Export and import with a given file (no dialog); failures show the message.
    bool export_to(const QString& path);
    bool import_from(const QString& path);
    // The same with the file dialog.
    void export_with_dialog();
    void import_with_dialog();

protected:
    StepSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services, QMenu* menu,
                       const QString& object_name, QWidget* parent);

    // Builds the common parts; `side_controls` are the page's own controls above the fields.
    void build(QWidget* side_controls, const QString& tab_strip_name, const QString& grid_name);

    // ---- what each kind of sequence supplies ----
    virtual SequenceFields stored_fields() const = 0;
    // Apply a typed value; false when the step count is refused (the field shows the range message).
    virtual bool apply_field(StepField which, int value) = 0;
    virtual int step_count_field_number() const = 0;  // field 350 or 353 of the range table
    virtual std::unique_ptr<GridAccess> make_access() = 0;
    virtual bool delete_step_at(int grid_row) = 0;
    virtual bool insert_step_at(int grid_row) = 0;
    virtual SequenceFileResult export_file(const std::string& path) = 0;
    virtual SequenceFileResult import_file(const std::string& path) = 0;
    virtual int frame_text_id() const = 0;
    virtual int filter_text_id() const = 0;
    virtual QString extension() const = 0;
    // Refresh of the page's own controls.
    virtual void refresh_side() {}
    virtual void retranslate_side() {}
    // Menu entries beyond delete (0) and insert (1) that the page handles itself.
    virtual void menu_command(int /*index*/) {}
    virtual int export_index() const = 0;

    // A user's change reached the project: mark it changed without re-reading the page.
    void user_edited();
    void refresh_fields();
    void set_fields_enabled(bool loop_fields);

    ProjectDocument& document_;
    const TextTable& texts_;
    SequenceServices services_;
    SequenceCaptions captions_;
    int current_ = 1;

    TabStrip* tabs_ = nullptr;
    QGroupBox* frame_ = nullptr;
    SequenceGridView* grid_ = nullptr;
    QMenu* menu_ = nullptr;
    QLabel* field_labels_[3] = {};
    QLineEdit* fields_[3] = {};

private:
    void field_left(StepField which);
    void connect_menu();

    bool own_edit_ = false;
};

// A context menu like the window's hidden ones, for an editor used on its own.
// Entries are named prefix + index; separators count.
QMenu* make_sequence_menu(QWidget* parent, const QString& prefix, bool copy_output);

}  // namespace orbelle::gui
