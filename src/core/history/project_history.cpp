/*
 * Keeps the shown project in current_, a deque of undo steps that each hold the project before the
 * change, and a vector of redo steps that each hold the project after it. undo and redo swap a
 * step's project with current_ and move the step to the other stack. sealed_ decides whether
 * record extends the last step or adds a new one.
 */
#include "core/history/project_history.h"

#include <utility>

namespace orbelle {

ProjectHistory::ProjectHistory(Project current, std::size_t limit)
    : current_(std::move(current)), saved_(current_), limit_(limit == 0 ? 1 : limit) {}

void ProjectHistory::reset(const Project& project) {
    undo_.clear();
    redo_.clear();
    current_ = project;
    saved_ = project;
    sealed_ = true;
}

bool ProjectHistory::record(const Project& now, std::string name, std::string merge_key) {
    // An unchanged project leaves the redo steps in place.
    if (now == current_) return false;
    redo_.clear();
    // Merging needs an unsealed history, a key, and a last step with the same key; undo, redo,
    // reset, seal and mark_saved all seal.
    const bool merge = !sealed_ && !merge_key.empty() && !undo_.empty() && undo_.back().merge_key == merge_key;
    if (merge) {
        // The step keeps its "before"; if the edit came back to it, the step is gone.
        if (undo_.back().before == now) undo_.pop_back();
    } else {
        undo_.push_back(Step{std::move(current_), std::move(name), merge_key});
        if (undo_.size() > limit_) undo_.pop_front();
    }
    current_ = now;
    // A step with no key seals itself, so the next record always starts a new step.
    sealed_ = merge_key.empty();
    return true;
}

const std::string& ProjectHistory::undo_name() const {
    // A static empty string gives a reference that outlives the call.
    static const std::string none;
    return undo_.empty() ? none : undo_.back().name;
}

const std::string& ProjectHistory::redo_name() const {
    static const std::string none;
    return redo_.empty() ? none : redo_.back().name;
}

const Project& ProjectHistory::undo() {
    if (undo_.empty()) return current_;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // After the swap current_ holds the earlier project and the step holds the later one, which is
    // what a redo step must keep.
    std::swap(step.before, current_);
    redo_.push_back(std::move(step));
    sealed_ = true;
    return current_;
}

const Project& ProjectHistory::redo() {
    if (redo_.empty()) return current_;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    std::swap(step.before, current_);
    undo_.push_back(std::move(step));
    sealed_ = true;
    return current_;
}

void ProjectHistory::rename(const std::function<std::string(const Project&, const Project&)>& name_of) {
    // In time order: undo_[0].before .. undo_.back().before, current_, redo_.back().before .. redo_[0].before.
    for (std::size_t i = 0; i < undo_.size(); ++i)
        undo_[i].name = name_of(undo_[i].before, i + 1 < undo_.size() ? undo_[i + 1].before : current_);
    // Redo steps run newest-undone last, so step k's before state is the after state of step k+1,
    // or current_ for the last one.
    for (std::size_t k = 0; k < redo_.size(); ++k)
        redo_[k].name = name_of(k + 1 < redo_.size() ? redo_[k + 1].before : current_, redo_[k].before);
}

void ProjectHistory::mark_saved() {
    saved_ = current_;
    sealed_ = true;
}

}  // namespace orbelle
