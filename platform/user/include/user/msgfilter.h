// Message filter hooks: the modal loops of dialog boxes and message boxes
// hand each message they take to the calling thread's WH_MSGFILTER hooks
// (CallMsgFilter) before their own keyboard handling, so that a layer above
// the dialog manager sees keys first. A hook that answers non-zero has taken
// the message. The newest hook is asked first and passes a message on with
// CallNextHookEx, which finds the next hook from the one being called (its
// handle argument may be NULL).
//
// Only WH_MSGFILTER hooks of a thread exist here; other kinds and hooks for
// all threads are refused with ERROR_NOT_SUPPORTED.
#pragma once

#include <user/winuser.h>

typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wparam, LPARAM lparam);

#define WH_MSGFILTER (-1)
// The code a hook is called with: which kind of modal loop took the message.
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1

// `thread` is the thread whose modal loops call the hook (0 is refused).
HHOOK SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
// Offers the message to the calling thread's hooks; TRUE when one took it.
BOOL CallMsgFilterA(LPMSG message, int code);
inline constexpr auto& SetWindowsHookEx = SetWindowsHookExA;
inline constexpr auto& CallMsgFilter = CallMsgFilterA;
