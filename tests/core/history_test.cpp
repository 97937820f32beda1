// Undo and redo over whole project snapshots.
#include <gtest/gtest.h>

#include "core/compare/project_compare.h"
#include "core/history/project_history.h"
#include "core/model/rules.h"
#include "core/project/startup_project.h"

namespace orbelle::test {
namespace {

TEST(ProjectHistory, UndoOfARuleChainRestoresEveryValue) {
    Project analog = startup_new_project(',');
    // Analog mode is set first so that the rule chain below visibly changes the operating mode as
    // well as the box.
    set_operating_mode(analog, OperatingMode::analog);
    const Project start = analog;
    ProjectHistory history(start);
    Project p = start;
    set_flag_with_rules(p, Flag::expansion_enabled, true);
    // The box changes several values besides itself.
    ASSERT_GE(compare_projects(start, p, {}).size(), 2u);
    ASSERT_NE(p.operating_mode, start.operating_mode);
    // record returns true because p differs from the last snapshot. Undo must then restore every
    // value the chain touched, not only the flag.
    ASSERT_TRUE(history.record(p, "TWB-3"));
    EXPECT_EQ(history.undo_name(), "TWB-3");
    EXPECT_EQ(history.undo(), start);
    EXPECT_EQ(history.redo(), p);
}

TEST(ProjectHistory, TypingInOneFieldIsOneStepUntilSealed) {
    const Project start = startup_new_project(',');
    ProjectHistory history(start);
    Project p = start;
    for (const char* text : {"1", "12", "120"}) {
        p.set_field(210, text);
        // Records that share the key "field 210" merge into the open step, so three keystrokes
        // make one undo step.
        history.record(p, "Lautstärke", "field 210");
    }
    EXPECT_EQ(history.undo_count(), 1u);
    // seal closes the open step; the next record with the same key starts a new one.
    history.seal();
    p.set_field(210, "12");
    history.record(p, "Lautstärke", "field 210");
    EXPECT_EQ(history.undo_count(), 2u);
    history.undo();
    EXPECT_EQ(history.current().field(210), "120");
    history.undo();
    EXPECT_EQ(history.current(), start);
    EXPECT_FALSE(history.can_undo());
}

// After a change of language every step, to undo and to redo, is named from its own two projects.
TEST(ProjectHistory, RenameNamesEachStepFromItsOwnProjects) {
    const Project start = startup_new_project(',');
    ProjectHistory history(start);
    Project p = start;
    for (const char* value : {"101", "102", "103"}) {
        p.set_field(210, value);
        history.record(p, "alt");
    }
    // After three records and one undo, the current value is 102, with 101>102 to undo and 102>103
    // to redo.
    history.undo();  // one step to redo, two to undo
    history.rename([](const Project& before, const Project& after) {
        return before.field(210) + ">" + after.field(210);
    });
    EXPECT_EQ(history.undo_name(), "101>102");
    EXPECT_EQ(history.redo_name(), "102>103");
    history.undo();
    EXPECT_EQ(history.undo_name(), start.field(210) + ">101");
    EXPECT_EQ(history.redo_name(), "101>102");
    history.redo();
    history.redo();
    EXPECT_EQ(history.undo_name(), "102>103");
}

TEST(ProjectHistory, SavedMarkFollowsUndoAndRedo) {
    const Project start = startup_new_project(',');
    ProjectHistory history(start);
    EXPECT_TRUE(history.at_saved());
    Project p = start;
    p.output(3).function = 5;
    history.record(p, "Ausgang 3 Funktion");
    // mark_saved ties the saved state to the current step. at_saved is true whenever undo or redo
    // returns to that step, and false at the start once the mark has moved.
    history.mark_saved();
    EXPECT_TRUE(history.at_saved());
    p.output(4).function = 6;
    history.record(p, "Ausgang 4 Funktion");
    EXPECT_FALSE(history.at_saved());
    history.undo();
    EXPECT_TRUE(history.at_saved());
    history.undo();
    EXPECT_FALSE(history.at_saved());
    history.redo();
    EXPECT_TRUE(history.at_saved());
}

TEST(ProjectHistory, NewEditDropsRedoAndResetClearsAll) {
    const Project start = startup_new_project(',');
    // The second argument limits the history to two undo steps, so the first of three records is
    // dropped.
    ProjectHistory history(start, 2);
    Project p = start;
    for (int f : {1, 2, 3}) {
        p.output(1).function = f;
        history.record(p, "Ausgang 1 Funktion");
    }
    EXPECT_EQ(history.undo_count(), 2u);  // the limit drops the oldest
    history.undo();
    EXPECT_TRUE(history.can_redo());
    p = history.current();
    p.output(2).function = 9;
    history.record(p, "Ausgang 2 Funktion");
    EXPECT_FALSE(history.can_redo());
    // Recording a project equal to the current one adds no step and returns false.
    EXPECT_FALSE(history.record(p, "nothing"));
    // reset replaces the history with a new start, empties both directions and counts as saved.
    history.reset(start);
    EXPECT_FALSE(history.can_undo());
    EXPECT_FALSE(history.can_redo());
    EXPECT_TRUE(history.at_saved());
}

}  // namespace
}  // namespace orbelle::test
