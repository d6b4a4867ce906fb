// A table of messages sent to a control one after the other: each row's
// answer, and the position the control holds after it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>

struct MessageRow {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT answer;
    int pos_after;
};

// `position` reads the control's position (a message of its own).
inline void ExpectMessageRows(HWND control, std::initializer_list<MessageRow> rows, UINT position, WPARAM wparam = 0)
{
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SendMessageA(control, row.message, row.wparam, row.lparam), row.answer);
        EXPECT_EQ(int(SendMessageA(control, position, wparam, 0)), row.pos_after);
    }
}
