#pragma once
// Undo and redo of project edits. The project is one copyable value, so a step
// keeps the whole project from before the change: restoring it cannot miss a
// value that a rule chain changed along the way. Steps that continue the same
// edit (typing into one field) merge into one until the edit is sealed.
#include <cstddef>
#include <optional>
#include <string>
#include <deque>
#include <functional>
#include <vector>

#include "core/model/project.h"

namespace orbelle {

class ProjectHistory {
public:
    // Steps kept; the oldest go first beyond this.
    static constexpr std::size_t default_limit = 200;

    explicit ProjectHistory(Project current = {}, std::size_t limit = default_limit);

    // A new or opened project: no steps, and it counts as saved.
    void reset(const Project& project);

    // The project has become `now` by one user edit named `name`. A step whose
    // `merge_key` is not empty and equals that of the last step continues it
    // (unless seal() came between). Returns false when nothing changed.
    bool record(const Project& now, std::string name, std::string merge_key = {});
    // Ends the merging of the last step (the field lost the focus).
    void seal() { sealed_ = true; }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    const std::string& undo_name() const;
    const std::string& redo_name() const;

    // Steps back / forward; returns the project to show. Only when can_undo() / can_redo().
    const Project& undo();
    const Project& redo();

    const Project& current() const { return current_; }

    // The project was saved as it is now; at_saved() tells whether undo or
    // redo came back to that state.
    void mark_saved();
    bool at_saved() const { return saved_ && *saved_ == current_; }

    // Names every step anew from the project before and after it (the names
    // follow a change of language).
    void rename(const std::function<std::string(const Project& before, const Project& after)>& name_of);

    std::size_t undo_count() const { return undo_.size(); }
    std::size_t redo_count() const { return redo_.size(); }

private:
    struct Step {
        Project before;  // undo: the project before the step; redo: after it
        std::string name;
        std::string merge_key;
    };
    std::deque<Step> undo_;  // oldest first; the limit drops from the front
    std::vector<Step> redo_;
    Project current_;
    std::optional<Project> saved_;
    std::size_t limit_;
    bool sealed_ = true;
};

}  // namespace orbelle
