/*
 * Builds a grid with one caption and one line edit per output on the outputs configuration page.
 * Whenever the document is replaced, the boxes are reloaded with the project's output names, and
 * each keystroke in a box is written back into the project as an edit. The captions take their
 * text through the window's caption bindings, with the output number appended. Losing the focus in
 * a box is forwarded as names_finished.
 */
#include "gui/project/output_names_editor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/config_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

constexpr int text_output = 51;
// Each group of eleven outputs fills one column, so output 12 starts the second column at row 0.
constexpr int rows_per_column = 11;
constexpr int name_box_width = 220;

// For example, 3 gives " 3:", which is appended to the caption word.
QString caption_suffix(int n) { return QStringLiteral(" %1:").arg(n); }

}  // namespace

OutputNamesEditor::OutputNamesEditor(MainWindow& window)
    : QWidget(window.config_panel()->page(ConfigPage::outputs)), window_(window) {
    setObjectName(QStringLiteral("fra_ausgangsnamen"));
    build();
    QWidget* page = parentWidget();
    // When the page has no layout yet, the editor creates one and sits in the top-left corner with
    // a stretch below it; otherwise it is appended to the existing layout.
    if (page->layout() == nullptr) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(this, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
    } else {
        page->layout()->addWidget(this);
    }
    connect(&window_.document(), &ProjectDocument::replaced, this, &OutputNamesEditor::show_names);
    show_names();
}

void OutputNamesEditor::build() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(2, 24);
    for (int n = 1; n <= output_count; ++n) {
        auto* label = new QLabel(QStringLiteral("Ausgang") + caption_suffix(n), this);
        label->setObjectName(QStringLiteral("lab_a_name_%1").arg(n - 1));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt_a_name_%1").arg(n - 1));
        box->setFixedWidth(name_box_width);
        // The buddy lets the caption's mnemonic move the focus into the box.
        label->setBuddy(box);
        // Each column of outputs takes three grid columns: caption, box, and the spacer kept at
        // least 24 wide. Output 12 gives column (11/11)*3 = 3 and row 11%11 = 0.
        const int column = (n - 1) / rows_per_column * 3;
        const int row = (n - 1) % rows_per_column;
        grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, row, column + 1);
        // The binding gives the caption text 51 followed by the same number suffix.
        window_.caption_bindings().text(label, text_output, {}, caption_suffix(n));
        // n is captured by value, so each box reports its own 1-based output number.
        connect(box, &QLineEdit::textEdited, this, [this, n](const QString& text) { name_edited(n, text); });
        connect(box, &QLineEdit::editingFinished, this, &OutputNamesEditor::names_finished);
        captions_.push_back(label);
        boxes_.push_back(box);
    }
}

void OutputNamesEditor::show_names() {
    const Project& project = window_.document().project();
    for (int n = 1; n <= output_count; ++n) {
        QLineEdit* box = boxes_[n - 1];
        const QString name = qs(project.output(n).name);
        // Text is set only when it differs, so a box being typed in keeps its cursor when the name
        // is unchanged.
        if (box->text() != name) {
            box->setText(name);
            // A name longer than the box shows its beginning; the hover hint holds it whole.
            if (!box->hasFocus()) box->setCursorPosition(0);
        }
        box->setToolTip(name);
    }
}

void OutputNamesEditor::name_edited(int n, const QString& text) {
    // Changes made while the document is filling are not user edits and are not stored.
    if (window_.document().filling()) return;
    window_.document().project().output(n).name = ss(text);
    // The names are saved with the project, so an edit is a change to save.
    window_.document().edited();
}

}  // namespace orbelle::gui
