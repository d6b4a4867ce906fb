// The menu loop's side of test automation (internal).
#pragma once

#include <user/automation.h>

#include <vector>

namespace lintavo::user {

using automation::OpenMenuView;

// The pop-ups of the menu loop running on this thread.
std::vector<OpenMenuView> CurrentMenuViews();
// Called by the menu loop when it has no input left: runs the step set
// with WhileMenuOpen, if any.
bool HasMenuIdleStep();
void RunMenuIdleStep(const std::vector<OpenMenuView>& menus);
// Called when a menu loop ends: drops its step.
void EndMenuIdleSteps();

} // namespace lintavo::user
