#pragma once
// Project compare in the window: "Datei" / "Mit Projekt vergleichen ..." and
// "Mit neuem Projekt vergleichen" list every differing value by page and
// caption (a double click goes to the control); "Ansicht" / "Geänderte Werte
// markieren" tints every control whose value differs from a new project; and
// "SD-Karte" / "SD-Karte prüfen ..." checks a card against the project.
#include <QDialog>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <memory>
#include <vector>

#include "core/compare/project_compare.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace orbelle::gui {

class MainWindow;
class ProjectDialogs;

// Shows the page of `place` (main tab, configuration page, sub-page) and
// focuses its control. False when no control of that name is found.
bool go_to_control(MainWindow& window, const ValuePlace& place);

// The list of differences between the window's project and another.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    CompareDialog(MainWindow& window, const QString& other_name, std::vector<ValueDifference> differences);
    QTreeWidget* list() const { return list_; }
    const std::vector<ValueDifference>& differences() const { return differences_; }

private:
    MainWindow& window_;
    QTreeWidget* list_ = nullptr;
    std::vector<ValueDifference> differences_;
};

// Runs the card verify on a worker thread and lists what it found.
class CardVerifyDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardVerifyDialog(MainWindow& window);
    ~CardVerifyDialog() override;
    void start();
    bool running() const { return running_; }
    QListWidget* results() const { return results_; }
    QLineEdit* card_folder() const { return folder_; }
    QPushButton* browse_button() const { return browse_; }
    QCheckBox* deep() const { return deep_; }

Q_SIGNALS:
    void finished_verify(bool matches);

private:
    MainWindow& window_;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* deep_ = nullptr;
    QPushButton* verify_ = nullptr;
    QListWidget* results_ = nullptr;
    QLabel* summary_ = nullptr;
    bool running_ = false;
    std::shared_ptr<bool> alive_;
};

class CompareTools : public QObject {
    Q_OBJECT
public:
    CompareTools(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs);

    // Compares the window's project with `other`, shows the list and returns it.
    CompareDialog* show_compare(const Project& other, const QString& other_name);
    CompareDialog* compare_with_new_project();
    void compare_with_file();
    CardVerifyDialog* show_card_verify();

    // Changed-from-default marks on or off; the marks follow every change.
    void set_marks(bool on);
    bool marks_on() const { return marks_on_; }
    // Controls marked now.
    QList<QWidget*> marked() const;

    QAction* compare_file_action() const { return compare_file_; }
    QAction* compare_new_action() const { return compare_new_; }
    QAction* marks_action() const { return marks_; }
    QAction* verify_action() const { return verify_; }
    QMenu* view_menu() const { return view_; }

private:
    void renew_marks();
    void clear_marks();
    void retranslate();
    Project new_project() const;

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
    QAction* compare_file_ = nullptr;
    QAction* compare_new_ = nullptr;
    QAction* marks_ = nullptr;
    QAction* verify_ = nullptr;
    QMenu* view_ = nullptr;
    bool marks_on_ = false;
    QHash<QWidget*, QPair<QPointer<QWidget>, QPalette>> marked_;  // widget -> (guard, palette before)
    QPointer<CardVerifyDialog> verify_dialog_;
};

// Adds the menu entries to `window` (before start_up()). Dialogs: null for the
// platform's file dialog.
CompareTools* install_compare_tools(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

}  // namespace orbelle::gui
