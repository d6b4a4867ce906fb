// The message queue side shared within the window system (internal).
#pragma once

#include <user/winuser.h>

#include <memory>

namespace lintavo::user {

struct Queue;
// The calling thread's queue, made on first use.
std::shared_ptr<Queue> CurrentQueue();
// Appends a message to a thread's posted messages; false when the thread
// has no queue.
bool PostToThread(DWORD thread, const MSG& message, bool front = false);
// The same, ahead of everything waiting.
bool PostToThreadFront(DWORD thread, const MSG& message);
// The characters a posted key-down message types in the keyboard's layout
// (UTF-8), for TranslateMessage to post instead of those of its US table.
void NoteKeyText(const MSG& keyDown, const std::string& text);
// Whether a key (or mouse button) is down as the messages the calling
// thread has taken so far tell: what GetKeyState answers.
bool ThreadKeyDown(UINT vk);
// Where the mouse is, in screen coordinates.
POINT& CursorPosition();

} // namespace lintavo::user
