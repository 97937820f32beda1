#pragma once
// The boxes and file dialogs of the project commands go through this
// interface, so that tests answer them without a modal window.
#include <QString>

#include "core/interaction.h"

class QWidget;

namespace orbelle::gui {

class ProjectDialogs {
public:
    virtual ~ProjectDialogs() = default;
    virtual orbelle::Answer ask(QWidget* parent, const QString& title, const QString& text, AskButtons buttons,
                                MessageIcon icon) = 0;
    virtual void show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
    // A project file to open or to save under; empty when the user cancelled.
    // filter is a Qt name filter ("Projects (*.zor);;All files (*)").
    virtual QString open_file_name(QWidget* parent, const QString& folder, const QString& filter) = 0;
    virtual QString save_file_name(QWidget* parent, const QString& folder, const QString& suggestion,
                                   const QString& filter) = 0;
};

// Message boxes and the file dialogs of the platform.
class StandardProjectDialogs : public ProjectDialogs {
public:
    orbelle::Answer ask(QWidget* parent, const QString& title, const QString& text, AskButtons buttons,
                        MessageIcon icon) override;
    void show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    QString open_file_name(QWidget* parent, const QString& folder, const QString& filter) override;
    QString save_file_name(QWidget* parent, const QString& folder, const QString& suggestion,
                           const QString& filter) override;
};

// The language file's filter list ("description|pattern|description|pattern",
// as text 279 holds it) as a Qt name filter; "*.zor" when the text is empty.
QString name_filter_from_list(const QString& list);

}  // namespace orbelle::gui
