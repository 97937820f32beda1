#pragma once
// The sub-page "Lichtschalter": which light functions are on in each position
// of a multi-position light switch. Two lists choose the positions in use
// ("Stufen +:", "Stufen -:"); rows outside them are hidden. A click on a cell
// flips it and the row's value is rebuilt.
#include <QWidget>

#include "core/lang/text_table.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orbelle::gui {

class ProjectDocument;

class LightSwitchEditor : public QWidget {
    Q_OBJECT
public:
    LightSwitchEditor(ProjectDocument& document, const TextTable& texts, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QComboBox* up_list() const { return up_; }
    QComboBox* down_list() const { return down_; }
    QPushButton* reset_button() const { return reset_; }

    // The text a set cell shows.
    static QString mark();

    void refresh();
    void retranslate();
    // A user's click on a cell of row 0..10, column 1..13.
    void cell_clicked(int row, int column);

protected:
    // Space or Enter toggles the table's current cell, as a click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void user_edited();

    ProjectDocument& document_;
    const TextTable& texts_;
    QGroupBox* frame_ = nullptr;
    QLabel* up_label_ = nullptr;
    QLabel* down_label_ = nullptr;
    QComboBox* up_ = nullptr;
    QComboBox* down_ = nullptr;
    QPushButton* reset_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool own_edit_ = false;
};

}  // namespace orbelle::gui
