#pragma once
// The project the main window owns. Pages bind to it: they read the project,
// change it through the core operations, and then call edited(); a new or
// loaded project arrives through replace() and every page shows it anew.
#include <QObject>

#include "core/model/project.h"

namespace orbelle::gui {

class ProjectDocument : public QObject {
    Q_OBJECT
public:
    explicit ProjectDocument(Project project = {}, QObject* parent = nullptr)
        : QObject(parent), project_(std::move(project)) {}

    const Project& project() const { return project_; }
    // For core operations that change the project; call edited() afterwards.
    Project& project() { return project_; }

    // A user's change has been made to project(): marks the project changed,
    // unless the program itself is filling the pages.
    void edited() {
        if (filling_ == 0) Q_EMIT changed();
    }

    // A whole new project (new, opened): pages show it without marking a change.
    void replace(Project project) {
        project_ = std::move(project);
        ++filling_;
        Q_EMIT replaced();
        --filling_;
    }

    // True while pages are being filled from the project.
    bool filling() const { return filling_ > 0; }

Q_SIGNALS:
    void changed();
    void replaced();

private:
    Project project_;
    int filling_ = 0;
};

}  // namespace orbelle::gui
