// Message boxes.
//
// MessageBoxA hands every message to the process's responder, which shows it
// and answers with the button chosen. A window system installs the responder
// that draws a real dialog; tests install one that records the message and
// answers. Responders chain: SetMessageBoxResponder answers the one it
// replaced, which the new one may pass messages on to and which should be put
// back when it is done (ScopedMessageBoxResponder does both).
//
// With no responder installed the caption and text go to standard error and
// the answer is the default button the flags name (MB_DEFBUTTON2 and so on;
// a default beyond the buttons the box has means the first).
#pragma once

#include <win32/base.h>

#include <functional>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu

#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_USERICON 0x00000080u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONMASK 0x000000F0u

#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u

#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_NOFOCUS 0x00008000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000u
#define MB_TOPMOST 0x00040000u
#define MB_RIGHT 0x00080000u
#define MB_RTLREADING 0x00100000u

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline constexpr auto& MessageBox = MessageBoxA;

// Answers a message box: the owner, text and caption as given (never null:
// a null text or caption arrives as "" and "Error"), the MB_ flags, and the
// button id to return.
using MessageBoxResponder = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;

// Installs a responder (an empty one removes it) and answers the previous.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
MessageBoxResponder GetMessageBoxResponder();

// The buttons a box of these flags shows, in order, by their ids (the Help
// button, which does not close the box, is not among them), and the one
// chosen by default.
int MessageBoxButtons(UINT type, int* buttons);
int MessageBoxDefaultButton(UINT type);

// Installs a responder for the length of a scope.
class ScopedMessageBoxResponder {
public:
    explicit ScopedMessageBoxResponder(MessageBoxResponder responder)
        : m_previous(SetMessageBoxResponder(std::move(responder)))
    {
    }
    ~ScopedMessageBoxResponder() { SetMessageBoxResponder(std::move(m_previous)); }
    ScopedMessageBoxResponder(const ScopedMessageBoxResponder&) = delete;
    ScopedMessageBoxResponder& operator=(const ScopedMessageBoxResponder&) = delete;

    // The responder that was installed before, for passing messages on.
    const MessageBoxResponder& previous() const { return m_previous; }

private:
    MessageBoxResponder m_previous;
};
