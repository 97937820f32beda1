/*
 * Carries the core's Interaction calls into the main window. Status text goes to the window,
 * progress to its two status bars, and the state code to its field. Questions and messages go to
 * the ProjectDialogs it was given, and their boxes get a default title when the core sends none.
 */
#include "gui/project/window_interaction.h"

#include <QCoreApplication>
#include <algorithm>
#include <QProgressBar>

#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/shell_frames.h"

namespace orbelle::gui {

WindowInteraction::WindowInteraction(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : window_(window), dialogs_(std::move(dialogs)) {}

void WindowInteraction::status(const std::string& text) {
    window_.set_status(qs(text));
    // The label shows before a long step starts; the commands are locked meanwhile.
    QCoreApplication::processEvents();
}

void WindowInteraction::progress(int file_percent, int overall_percent) {
    StatusFrame* frame = window_.status_frame();
    const int values[2] = {file_percent, overall_percent};
    // Bar 0 gets the file value and bar 1 the overall value; values outside 0..100 are clamped, so
    // 130 shows as 100.
    for (int i = 0; i < 2; ++i) frame->bar(i)->setValue(std::clamp(values[i], 0, 100));
}

orbelle::Answer WindowInteraction::ask(const Question& question) {
    return dialogs_->ask(&window_, title_or_default(question.title, question.icon), qs(question.message), question.buttons,
                         question.icon);
}

void WindowInteraction::show(const Message& message) {
    dialogs_->show(&window_, title_or_default(message.title, message.icon), qs(message.message), message.icon);
}

void WindowInteraction::state(int code) { window_.state_code = code; }

QString WindowInteraction::title_or_default(const std::string& title, MessageIcon icon) const {
    if (!title.empty()) return qs(title);
    // A box titled with the program's name says nothing the title bar does not.
    int id = 1930;
    if (icon == MessageIcon::error) id = 1927;
    else if (icon == MessageIcon::exclamation) id = 1928;
    else if (icon == MessageIcon::question) id = 1929;
    const QString kind = window_.text(id);
    // An empty language text falls back to the window's version string.
    return kind.isEmpty() ? window_.orbelle_version : kind;
}

}  // namespace orbelle::gui
