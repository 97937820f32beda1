#pragma once
// How the project file operations (and later the card and cable ones) talk to
// the user in the main window: the status label, the two progress bars, the
// question and message boxes, and the window's state code.
#include <memory>

#include "core/interaction.h"
#include "gui/project/project_dialogs.h"

namespace orbelle::gui {

class MainWindow;

class WindowInteraction : public Interaction {
public:
    WindowInteraction(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs);

    void status(const std::string& text) override;
    void progress(int file_percent, int overall_percent) override;
    orbelle::Answer ask(const Question& question) override;
    void show(const Message& message) override;
    void state(int code) override;

private:
    // The box's own title, or one saying what kind of news it brings.
    QString title_or_default(const std::string& title, MessageIcon icon) const;

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
};

}  // namespace orbelle::gui
