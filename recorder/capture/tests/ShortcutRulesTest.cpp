// The shortcut keys' rules: the modifier conversion both ways and the checks
// of an OK, with the control that takes the focus.
#include "recorder/capture/ShortcutRules.h"

#include <user/controls/hotkey.h>

#include <gtest/gtest.h>

namespace {

using namespace shortcut_rules;

TEST(ShortcutRules, ModifierConversion)
{
    struct Row {
        WORD flags;
        WORD modifiers;
    };
    // Alt and Shift have exchanged values in the two sets: HOTKEYF_ALT is 4 and MOD_ALT is 1,
    // HOTKEYF_SHIFT is 1 and MOD_SHIFT is 4. Flags passed on without conversion would swap the two
    // keys. The extended key flag is dropped, and two modifiers together give 0.
    const Row rows[] = { { HOTKEYF_ALT, MOD_ALT },
                         { HOTKEYF_CONTROL, MOD_CONTROL },
                         { HOTKEYF_SHIFT, MOD_SHIFT },
                         { HOTKEYF_CONTROL | HOTKEYF_EXT, MOD_CONTROL },
                         { 0, 0 },
                         { HOTKEYF_EXT, 0 },
                         { HOTKEYF_CONTROL | HOTKEYF_SHIFT, 0 } };
    for (const Row& row : rows)
        EXPECT_EQ(ControlFlagsToModifiers(row.flags), row.modifiers) << row.flags;
    EXPECT_EQ(ModifiersToControlFlags(MOD_ALT), HOTKEYF_ALT);
    EXPECT_EQ(ModifiersToControlFlags(MOD_CONTROL), HOTKEYF_CONTROL);
    EXPECT_EQ(ModifiersToControlFlags(MOD_SHIFT), HOTKEYF_SHIFT);
    EXPECT_EQ(ModifiersToControlFlags(MOD_ALT | MOD_SHIFT), 0);
    EXPECT_EQ(ModifiersToControlFlags(0), 0);
}

TEST(ShortcutRules, ChecksInOrderThenPairs)
{
    // F2, F3, Escape, Shift+M, Shift+S.
    const std::array<ControlKey, kCount> good {
        { { VK_F2, 0 }, { VK_F3, 0 }, { VK_ESCAPE, 0 }, { 'M', HOTKEYF_SHIFT }, { 'S', HOTKEYF_SHIFT } }
    };
    // A message of 0 with focus -1 means that the keys pass.
    struct Row {
        const char* name;
        int control;
        ControlKey key;
        UINT message;
        int focus;
    };
    // Each row changes one control of the good set. In a clash the focus goes to the lower control
    // of the pair, whichever was changed: control 4 set to F3 reports control 1. Modifiers are
    // part of the comparison, so Ctrl+F2 beside plain F2 passes, and the extended flag of
    // Ctrl+Right does not count as a second modifier.
    const Row rows[] = {
        { "as they are", 0, { VK_F2, 0 }, 0, -1 },
        { "no key", 2, { 0, 0 }, kNoKeyMessage, 2 },
        { "Pause", 1, { kPauseKey, 0 }, kNoKeyMessage, 1 },
        { "Ctrl+Shift+R", 3, { 'R', HOTKEYF_CONTROL | HOTKEYF_SHIFT }, kTwoModifiersMessage, 3 },
        { "Alt+Ctrl+Shift", 4, { 'R', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT }, kTwoModifiersMessage, 4 },
        { "start as snapshot", 0, { 'S', HOTKEYF_SHIFT }, kClashMessage, 0 },
        { "snapshot as pause", 4, { VK_F3, 0 }, kClashMessage, 1 },
        { "marker as stop", 3, { VK_ESCAPE, 0 }, kClashMessage, 2 },
        { "snapshot as marker", 4, { 'M', HOTKEYF_SHIFT }, kClashMessage, 3 },
        { "F9 beside Ctrl+F9", 1, { VK_F2, HOTKEYF_CONTROL }, 0, -1 },
        { "Escape as a key", 0, { VK_ESCAPE, HOTKEYF_ALT }, 0, -1 },
        { "Ctrl+Right", 1, { VK_RIGHT, HOTKEYF_CONTROL | HOTKEYF_EXT }, 0, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto controls = good;
        controls[row.control] = row.key;
        Problem problem = Check(controls);
        EXPECT_EQ(problem.message, row.message);
        EXPECT_EQ(problem.control, row.focus);
    }
    // A refused key comes before a clash further up.
    auto both = good;
    // Control 0 now clashes with control 4, and control 2 has no key. The answer is control 2, so
    // the checks of single keys go through all controls before pairs are compared.
    both[0] = both[4];
    both[2] = { 0, 0 };
    EXPECT_EQ(Check(both).message, kNoKeyMessage);
    EXPECT_EQ(Check(both).control, 2);
}

} // namespace
