#pragma once
// pic_sounds: the sound-slot table of main pages 1 to 5. One panel serves all
// five pages; the page number selects the slot set it shows. It holds 22 rows
// and a scroll bar; `row_slot` says which slot each row shows. The rows bind
// to the project's sound slots: a user's change goes into the project and is
// reported with edited(); a new project is shown on replaced().
#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

#include "core/lang/text_lookup.h"
#include "gui/sounds/sound_slot_table.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace orbelle::gui {

class ControlStrip;
class ProjectDocument;

// What the page needs from the window around it; each part may stay empty.
struct SoundPageServices {
    // A file for the row of `slot` (full path); empty when the user cancelled.
    std::function<QString(int slot)> choose_file;
    std::function<void(const QString& path)> play;
    // Checks and measures every slot after a file changed or a project came in.
    std::function<void()> check_sounds;
    // Refreshes the memory display (after every check).
    std::function<void()> show_memory_use;
    // `projektordner`: the project file's folder with its trailing separator.
    std::function<QString()> project_folder;
    // A refused volume: the message box (title, text).
    std::function<void(const QString& title, const QString& text)> show_message;
    // Output n's name (1..12), for the hints; empty when it has none.
    std::function<QString(int output)> output_name;
    std::function<bool(const QString& path)> file_exists;
    // "loudness / true peak" of a slot's sound; empty while unknown.
    std::function<QString(int slot)> loudness_text;
    // The file a chosen or dropped file puts into a slot (itself or its
    // import); empty: nothing. Unset: the file itself.
    std::function<QString(const QString& path)> take_file;
};

class SoundPanel : public QWidget {
    Q_OBJECT
public:
    explicit SoundPanel(QWidget* parent = nullptr);

    // Sound page 1..5 (main page number).
    void show_page(int page);
    int page() const { return page_; }

    // Shows and edits `document`; texts come from `text`.
    void bind(ProjectDocument& document, TextLookup text);
    void set_services(SoundPageServices services) { services_ = std::move(services); }

    // Captions after a language change.
    void retranslate();
    // Rows from the project (page, scroll position or project changed).
    void refresh();

    QScrollBar* scroll_bar() const { return scroll_; }
    void set_scroll_position(int position);
    // Slot shown in row r (0..21); 0 for a row the page does not use.
    int row_slot(int row) const { return row_slot_[static_cast<std::size_t>(row)]; }
    // Row showing `slot` on the current page and scroll position; -1 when none.
    int row_of_slot(int slot) const;

    // A file name was typed, a file chosen or removed, or a volume changed
    // since the project was loaded.
    bool sounds_changed() const { return sounds_changed_; }
    void clear_sounds_changed() { sounds_changed_ = false; }

    // The information label `lab_ausgeloest`.
    QLabel* info_label() const { return info_; }

    // A row's texts, in `Row::texts`.
    enum RowText { row_caption = 0, row_length = 1 };
    // A row's buttons, in `Row::buttons`.
    enum RowButton { row_open = 0, row_delete = 1, row_play = 2 };

    struct Row {
        // lab_beschreibung, lab_laenge: row_caption, row_length
        ControlStrip* texts = nullptr;
        QLineEdit* file = nullptr;       // txt_filename
        ControlStrip* buttons = nullptr;  // cmd_open, cmd_delete, cmd_play: row_open, row_delete, row_play
        QLineEdit* volume = nullptr;     // txt_volume
        // opt_mode1..4: made when the row first shows a slot that has mode
        // options (none of the first page's slots do); null until then
        std::array<QRadioButton*, 4> modes{};
        QButtonGroup* mode_group = nullptr;
        // chk_ausgang: box 0..11 the outputs 1..12, box 12..15 the output
        // sequences 1, 2 and the servo sequences 1, 2 (the slot's bits)
        ControlStrip* boxes = nullptr;
        QLabel* loudness = nullptr;  // LUFS / dBTP
    };
    const Row& row(int r) const { return rows_[static_cast<std::size_t>(r)]; }

    // ---- row commands (the buttons and boxes call these) ----
    // The file dialog for the row, then set_slot_file.
    void open_row(int row);
    // Puts `path` into `slot` (and the other parts of a start / loop / stop
    // sound), checks the sounds and reports the change.
    void set_slot_file(int slot, const QString& path);
    // The slot of the row the user last clicked or typed in; 0 for none.
    int last_slot() const { return last_slot_; }
    // A file dropped on a row: taken as a chosen file is.
    void drop_file(int row, const QString& path);
    void delete_row(int row);
    void play_row(int row);
    // Sets a slot's volume (10..300) as typing it would.
    void set_slot_volume(int slot, int volume);
    // The loudness column again (a measurement came in).
    void refresh_loudness();
    // Fills rows refreshed while the window was hidden (before it is shown).
    void fill_stale_rows();
    // What pointing at a control of a row shows in the information label.
    QString hint_for(QWidget* control) const;
    // The hint of a row's output or sequence box (0..15); empty for an unused row.
    QString box_hint(int row, int box) const;
    // What starts the sound of a row (the hint of its caption and file name); empty for an unused row.
    QString caption_hint(int row) const;
    // The hint of a row's button (row_open, row_delete, row_play); empty for an unused row.
    QString button_hint(int row, int button) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void build_rows();
    void build_headings();
    void fill_row(int r);
    void make_mode_options(int r);
    // Hover hints and the last slot clicked or typed in follow `control` of row `r`.
    void watch_row_control(QWidget* control, int r);
    void fill_loudness(int r);
    void files_changed();
    void commit_pending_edit();
    void file_typed(int r);
    void volume_left(int r);
    void mode_chosen(int r, int mode);
    void output_toggled(int r, int bit, bool on);
    QString shown_file_name(const std::string& path) const;
    QString text(int id) const;
    QString row_name(int r) const;
    int row_of_control(QObject* control) const;
    QString hint_for(int r, QWidget* control) const;

    ProjectDocument* document_ = nullptr;
    TextLookup text_;
    SoundPageServices services_;
    int page_ = 1;
    std::array<int, sound_rows_visible> row_slot_{};
    // The slot each row showed when it was last filled, and the slot whose file
    // name or volume is being typed (a scroll must not move the typing to another slot).
    std::array<int, sound_rows_visible> filled_slot_{};
    std::array<int, sound_rows_visible> typing_slot_{};
    std::array<Row, sound_rows_visible> rows_{};
    // The row of each control that has a hint (looked up on every hover and fill).
    QHash<const QObject*, int> row_of_;
    QGridLayout* grid_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLabel* info_ = nullptr;
    QVector<QLabel*> output_headings_;
    QVector<QLabel*> sequence_headings_;
    QVector<QLabel*> mode_headings_;
    QLabel* outputs_caption_ = nullptr;
    QLabel* loudness_heading_ = nullptr;
    bool filling_ = false;
    bool rows_stale_ = false;  // refreshed before the window was shown: not filled yet
    bool sounds_changed_ = false;
    int last_slot_ = 0;
};

}  // namespace orbelle::gui
