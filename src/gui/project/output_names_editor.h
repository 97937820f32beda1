#pragma once
// The free names of the 22 outputs (txt_a_name 0..21), on the outputs
// configuration page. Self-contained, so that the full outputs page can take
// the box over as it stands.
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace orbelle::gui {

class MainWindow;

class OutputNamesEditor : public QWidget {
    Q_OBJECT
public:
    // Places itself on the outputs configuration page of `window`.
    explicit OutputNamesEditor(MainWindow& window);

    // Name box of output n (1..22), and its caption "Ausgang n:".
    QLineEdit* name_box(int n) const { return boxes_.value(n - 1); }
    QLabel* caption(int n) const { return captions_.value(n - 1); }

Q_SIGNALS:
    // A name box lost the focus: pickers and tooltips that show the names
    // rebuild them.
    void names_finished();

private:
    void build();
    void show_names();
    void name_edited(int n, const QString& text);

    MainWindow& window_;
    QVector<QLineEdit*> boxes_;
    QVector<QLabel*> captions_;
};

}  // namespace orbelle::gui
