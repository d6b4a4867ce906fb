// Per-thread message queues: sending, posting, getting and peeking,
// dispatching, timers, WM_PAINT generation and waiting.
#include "queue.h"
#include "display_adapter.h"
#include "frame.h"
#include "menu.h"
#include "window.h"

#include <win32/file.h>
#include <win32/sync.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lintavo::user {

// Gives each thread its own message queue and moves messages between threads. Senders and posters
// add to the target's Queue and set its wake event; the owning thread takes messages through Next,
// which carries out sent messages first, then looks at posted ones, input, quit, painting and
// timers, and sleeps when there is nothing. WM_PAINT and WM_TIMER are never stored, but made from
// window and timer state when asked for. Queue contents are shared under QueueLock, which is not
// re-entrant and must be released before a window procedure or timer callback runs.
struct Queue;

// One message on its way between threads. Sender and receiver share it, so it outlives a sender
// that stops waiting. result counts only once done is set, and done, abandoned and result are
// changed under QueueLock.
struct Sent {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result { 0 };
    bool done { false };
    bool abandoned { false };
    std::shared_ptr<Queue> sender; // null for a notification
};

// due is an absolute time on the ClockNow clock and elapse the interval, both in milliseconds.
// hwnd and id together identify a timer; a null hwnd marks one that belongs to the thread.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC callback;
    ULONGLONG due;
};

struct Queue {
    DWORD thread { 0 };
    // An auto-reset event: a set made before the owner starts waiting stays until the wait, so a
    // wake between looking and sleeping is not lost.
    HANDLE wake { nullptr };
    // Cleared when the owning thread ends. Others may still hold the queue through a shared
    // pointer, so they check this under the lock before adding messages that need an answer.
    bool alive { true };
    std::deque<std::shared_ptr<Sent>> sent;
    std::deque<MSG> posted;
    // Quitting is a flag and not a posted message, so that Next can hold it back until the
    // matching posted messages are used up.
    bool quit { false };
    int quit_code { 0 };
    std::vector<Timer> timers;
    // Used as a stack: a procedure that sends or peeks can start another received message before
    // its own has finished, and the last entry is the one running now.
    std::vector<std::shared_ptr<Sent>> receiving; // messages from other threads being carried out
    DWORD last_time { 0 };
    POINT last_pos {};
    // The keys as the messages taken so far left them.
    bool keys[256] {};

    // Runs when the last shared pointer goes, so a thread still about to call Wake on this queue
    // never meets a closed handle.
    ~Queue()
    {
        if (wake)
            CloseHandle(wake);
    }
};

namespace {

// Guards every queue's contents. Never held while a procedure runs.
std::mutex& QueueLock()
{
    // Allocated once and never freed, so thread-exit destructors that run late in shutdown can
    // still lock it. The queue map below is kept the same way.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::unordered_map<DWORD, std::shared_ptr<Queue>>& Queues()
{
    static auto* queues = new std::unordered_map<DWORD, std::shared_ptr<Queue>>;
    return *queues;
}

std::atomic<UINT_PTR> g_next_thread_timer { 0x7FF0 };

// Needs no lock, as the event handle is set before the queue is published and stays until the
// queue is destroyed.
void Wake(Queue& q)
{
    if (q.wake)
        SetEvent(q.wake);
}

// Completes a message from another thread, waking its sender.
void Complete(const std::shared_ptr<Sent>& s, LRESULT result)
{
    std::shared_ptr<Queue> sender;
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        // The first answer wins. After ReplyMessage the procedure still runs to its end, and the
        // value it returns then is dropped here.
        if (s->done)
            return;
        s->result = result;
        s->done = true;
        sender = s->sender;
    }
    // The sender waits on its own queue's event in SendAcross, so that event is set, after the
    // lock is released. Notifications have no sender to wake.
    if (sender)
        Wake(*sender);
}

// The calling thread's queue, made on first use and ended with the thread:
// messages still waiting for it are answered with 0 so that no sender
// waits for ever.
struct QueueHolder {
    std::shared_ptr<Queue> queue;
    ~QueueHolder()
    {
        if (!queue)
            return;
        // The waiting messages are moved out under the lock and answered after it, since Complete
        // takes QueueLock itself and a std::mutex cannot be locked twice by one thread.
        std::vector<std::shared_ptr<Sent>> pending;
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            queue->alive = false;
            pending.assign(queue->sent.begin(), queue->sent.end());
            queue->sent.clear();
            queue->posted.clear();
            queue->timers.clear();
            // Once the entry is gone, QueueOf finds nothing for this thread and later sends and
            // posts to it fail.
            Queues().erase(queue->thread);
        }
        for (auto& s : pending)
            Complete(s, 0);
    }
};

thread_local QueueHolder t_queue;

// Returns a shared pointer, so the queue stays in memory even if its thread ends right after the
// lookup. Null means the thread has not made a queue yet or has ended.
std::shared_ptr<Queue> QueueOf(DWORD thread)
{
    std::lock_guard<std::mutex> lock(QueueLock());
    auto it = Queues().find(thread);
    return it == Queues().end() ? nullptr : it->second;
}

// Runs the window's procedure on the calling thread, so callers must already be on the window's
// own thread. The procedure's address is copied under TreeLock and called without it. A window
// without a procedure gets DefWindowProcA.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC proc = nullptr;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w && !(message == WM_NCDESTROY || message == WM_DESTROY))
            return 0;
        if (!w) {
            // Destruction sends its last messages to a window already
            // marked as destroyed.
            return 0;
        }
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wparam, lparam) : DefWindowProcA(hwnd, message, wparam, lparam);
}

// Returns 0 for a handle that names no window, which callers turn into
// ERROR_INVALID_WINDOW_HANDLE.
DWORD ThreadOf(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    return w ? w->thread : 0;
}

// Follows the keys and buttons through the messages the thread takes.
void NoteKeys(Queue& q, const MSG& m)
{
    // The state moves only when a message is removed from the queue, so ThreadKeyDown answers for
    // the moment of the message being handled, not for the keyboard right now. The caller holds
    // QueueLock. Double clicks count as presses because they arrive in place of the second
    // button-down.
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        q.keys[m.wParam & 0xFF] = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        q.keys[m.wParam & 0xFF] = false;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        q.keys[0x01] = true;
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        q.keys[0x01] = false;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        q.keys[0x02] = true;
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        q.keys[0x02] = false;
        break;
    }
}

// Carries out the messages other threads have sent to this one.
bool ProcessSent(const std::shared_ptr<Queue>& q)
{
    bool any = false;
    for (;;) {
        std::shared_ptr<Sent> s;
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            if (q->sent.empty())
                return any;
            s = q->sent.front();
            q->sent.pop_front();
            // A sender that ran out of time has been told the call failed, so its message is
            // dropped unless it had already started.
            if (s->abandoned && s->sender)
                continue;
            q->receiving.push_back(s);
        }
        any = true;
        // No lock is held here. The procedure may send messages of its own, which can bring this
        // thread back into ProcessSent; such inner calls finish first, so pop_back below removes
        // the right entry.
        LRESULT r = CallProcedure(s->hwnd, s->message, s->wparam, s->lparam);
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            q->receiving.pop_back();
        }
        Complete(s, r);
    }
}

bool Matches(HWND filter, HWND hwnd, UINT first, UINT last, UINT message)
{
    // A range of 0 to 0 lets all messages through. Otherwise both ends count: with 0x100 to 0x109,
    // 0x100 and 0x109 pass and 0x10A does not.
    if (first || last)
        if (message < first || message > last)
            return false;
    if (!filter)
        return true;
    // A filter of -1 asks for thread messages only, those with no window. An ordinary window
    // filter also accepts messages for its children.
    if (filter == reinterpret_cast<HWND>(LONG_PTR(-1)))
        return hwnd == nullptr;
    return hwnd == filter || IsChild(filter, hwnd);
}

// The cursor position shared by all queues. CursorPosition hands it out by reference, and it is
// copied into messages as they are made.
POINT g_cursor {};

// A window of this thread that needs painting and passes the filter:
// parents before children, top-level windows in Z order.
HWND FindPaintable(DWORD thread, HWND filter)
{
    Guard guard(TreeLock());
    // The stack is filled in reverse so that the topmost window is popped first. A hidden window
    // is skipped with everything below it.
    std::vector<Window*> stack(Desktop()->children.rbegin(), Desktop()->children.rend());
    while (!stack.empty()) {
        Window* w = stack.back();
        stack.pop_back();
        if (!(w->style & WS_VISIBLE))
            continue;
        // redraw_off holds back only the window itself; its children are still looked at.
        if (w->thread == thread && (w->update || w->nc_pending) && !w->redraw_off
            && (!filter || w->handle == filter || IsSelfOrAncestor(FindQuiet(filter), w)))
            return w->handle;
        // Children in Z order, except that WS_EX_TRANSPARENT ones come
        // after their siblings, so that they paint over what lies beneath.
        std::vector<Window*> order;
        for (Window* c : w->children)
            if (!(c->ex_style & WS_EX_TRANSPARENT))
                order.push_back(c);
        for (Window* c : w->children)
            if (c->ex_style & WS_EX_TRANSPARENT)
                order.push_back(c);
        // With children A, B and C in Z order and B transparent, the order is A, C, B. It is
        // pushed backwards, so A comes off the stack first and B last.
        stack.insert(stack.end(), order.rbegin(), order.rend());
    }
    return nullptr;
}

// Quit is kept apart from Message so that GetMessageA can return FALSE for it, while PeekMessageA
// treats both as a message found.
enum class Got { Nothing, Message, Quit };

// Takes the next message for the filter, without waiting. Sent messages are
// carried out first and never returned.
Got Next(const std::shared_ptr<Queue>& q, MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (;;) {
        // Runs on each pass, since routing input or checking the hover takes time in which other
        // threads may send. QueueLock is not held here, because procedures run inside.
        ProcessSent(q);
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
                if (!Matches(filter, it->hwnd, first, last, it->message))
                    continue;
                *out = *it;
                // A peek without removal leaves the message in place and the key state unchanged;
                // the keys move when the message is really taken.
                if (remove) {
                    q->posted.erase(it);
                    NoteKeys(*q, *out);
                }
                q->last_time = out->time;
                q->last_pos = out->pt;
                return Got::Message;
            }
        }
        // When input was routed the posted messages are searched again, as it may have been turned
        // into one that matches. When there was none, the hover check may have posted
        // WM_MOUSEHOVER, and only a matching one causes another pass.
        if (!RouteInput()) {
            CheckHover();
            {
                std::lock_guard<std::mutex> lock(QueueLock());
                if (std::none_of(q->posted.begin(), q->posted.end(), [&](const MSG& m) {
                        return m.message == WM_MOUSEHOVER && Matches(filter, m.hwnd, first, last, m.message);
                    }))
                    break;
            }
        }
    }
    ULONGLONG now = ClockNow();
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        // Reached only when no posted message matches, so a program sees its remaining messages
        // before WM_QUIT. The window filter is not applied to it, only the message range.
        if (q->quit && Matches(nullptr, nullptr, first, last, WM_QUIT)) {
            *out = MSG { nullptr, WM_QUIT, WPARAM(q->quit_code), 0, DWORD(now), g_cursor };
            if (remove)
                q->quit = false;
            return Got::Quit;
        }
    }
    // Painting comes after posted messages and quit. Nothing is removed here: WM_PAINT keeps
    // coming until BeginPaint or validation clears the window's update state. FindPaintable takes
    // TreeLock and is called without QueueLock, because AddUpdate takes the two in the opposite
    // order through WakeThread.
    if (Matches(nullptr, nullptr, first, last, WM_PAINT)) {
        if (HWND h = FindPaintable(q->thread, filter)) {
            *out = MSG { h, WM_PAINT, 0, 0, DWORD(now), g_cursor };
            return Got::Message;
        }
    }
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        // Of the timers that are due and pass the filter, the one waiting longest is chosen, so a
        // fast timer cannot starve a slow one.
        Timer* best = nullptr;
        for (auto& t : q->timers)
            if (t.due <= now && Matches(filter, t.hwnd, first, last, WM_TIMER) && (!best || t.due < best->due))
                best = &t;
        if (best) {
            *out = MSG {
                best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->callback), DWORD(now), g_cursor
            };
            if (remove) {
                // The next one is due an interval after this one was, so a
                // timer keeps its rate; a timer left far behind starts over.
                best->due += best->elapse;
                // With an interval of 100 and a due time of 1000, taking it at 1030 makes the next
                // due at 1100. Taken at 1250, 1100 has already passed, so it becomes 1350 and the
                // missed ticks are not delivered in a burst.
                if (best->due <= now)
                    best->due = now + best->elapse;
            }
            return Got::Message;
        }
    }
    return Got::Nothing;
}

// How long the queue may sleep before a timer falls due.
DWORD SleepLimit(const std::shared_ptr<Queue>& q)
{
    // A fake clock moves only when it is advanced, so a real timeout would mean nothing; the wake
    // from the display ends the sleep instead.
    if (screen::FakeClock())
        return INFINITE;
    ULONGLONG now = ClockNow();
    ULONGLONG due = HoverDeadline();
    std::lock_guard<std::mutex> lock(QueueLock());
    // A hover deadline of all ones means that no hover is pending. With no timers either, there is
    // nothing to wake up for.
    if (q->timers.empty() && due == ~0ull)
        return INFINITE;
    for (auto& t : q->timers)
        due = std::min(due, t.due);
    // A time already reached gives 0. At 5000 with the next due at 5016 the result is 16. The
    // limit of 0x7FFFFFFF keeps a far deadline from turning into INFINITE.
    return due <= now ? 0 : DWORD(std::min<ULONGLONG>(due - now, 0x7FFFFFFF));
}

// Sleeps until something is sent or posted to the queue, input arrives or
// a timer may be due.
void Sleep(const std::shared_ptr<Queue>& q)
{
    // Returning does not promise that a message is there: the wake may be for a reply or a message
    // outside the filter. Callers must look again in a loop.
    HANDLE both[2] = { q->wake, screen::WakeEvent() };
    WaitForMultipleObjects(2, both, FALSE, SleepLimit(q));
}

// Tells whether something of the kinds in mask is waiting, without taking it or running anything.
// A pending quit counts as a posted message.
bool HasWaiting(const std::shared_ptr<Queue>& q, DWORD mask)
{
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        if ((mask & QS_SENDMESSAGE) && !q->sent.empty())
            return true;
        if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT | QS_HOTKEY)) && (!q->posted.empty() || q->quit))
            return true;
        if (mask & QS_TIMER) {
            ULONGLONG now = ClockNow();
            for (auto& t : q->timers)
                if (t.due <= now)
                    return true;
        }
    }
    // Done after QueueLock is released, because FindPaintable takes TreeLock.
    return (mask & QS_PAINT) && FindPaintable(q->thread, nullptr);
}

} // namespace

// Makes the queue on the thread's first call. Other threads can reach this thread only after that,
// since QueueOf looks in the map filled here. The thread's holder and the map each keep a
// reference.
std::shared_ptr<Queue> CurrentQueue()
{
    if (!t_queue.queue) {
        auto q = std::make_shared<Queue>();
        q->thread = GetCurrentThreadId();
        // Auto-reset and initially not set, so one Wake ends one wait.
        q->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        std::lock_guard<std::mutex> lock(QueueLock());
        Queues()[q->thread] = q;
        t_queue.queue = q;
    }
    return t_queue.queue;
}

// Does nothing for a thread without a queue; such a thread finds pending paint when it first asks
// for messages.
void WakeThread(DWORD thread)
{
    if (auto q = QueueOf(thread))
        Wake(*q);
}

// Drops posted messages and timers of a window. Messages sent from other threads are left alone:
// their senders are waiting, and CallProcedure answers them with 0 once the window cannot be
// found.
void ForgetWindowMessages(HWND hwnd, DWORD thread)
{
    auto q = QueueOf(thread);
    if (!q)
        return;
    std::lock_guard<std::mutex> lock(QueueLock());
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                    q->posted.end());
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                    q->timers.end());
}

void UseFakeClock(bool fake)
{
    screen::UseFakeClock(fake);
}

void AdvanceFakeClock(DWORD milliseconds)
{
    // The display wakes every waiting queue, which then looks at its
    // timers.
    screen::AdvanceClock(milliseconds);
}

ULONGLONG ClockNow()
{
    return screen::Now();
}

POINT& CursorPosition()
{
    return g_cursor;
}

// Adds a message to a thread's queue and wakes it, or returns false if the thread has no queue. It
// never makes one for the target, which is why PostMessageA calls CurrentQueue first when posting
// to its own thread.
bool PostToThread(DWORD thread, const MSG& message, bool front)
{
    auto q = QueueOf(thread);
    if (!q)
        return false;
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        // The thread may have ended between the lookup and the lock.
        if (!q->alive)
            return false;
        if (front)
            q->posted.push_front(message);
        else
            q->posted.push_back(message);
    }
    Wake(*q);
    return true;
}

// Answers for the calling thread's queue, as left by the messages it has taken, and not for the
// thread that owns some window.
bool ThreadKeyDown(UINT vk)
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    return q->keys[vk & 0xFF];
}

// Several messages posted this way come out in reverse, so a sequence has to be posted last one
// first.
bool PostToThreadFront(DWORD thread, const MSG& message)
{
    return PostToThread(thread, message, true);
}

namespace {

// Sends to a window of another thread and waits, carrying out messages sent
// to this thread meanwhile. False when the receiver's thread has no queue
// or the time ran out.
bool SendAcross(DWORD thread, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout, LRESULT* result)
{
    auto target = QueueOf(thread);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The sender needs a queue of its own even if it has no windows, because its wake event is
    // what Complete sets when the answer is there.
    auto self = CurrentQueue();
    auto s = std::make_shared<Sent>();
    s->hwnd = hwnd;
    s->message = message;
    s->wparam = wparam;
    s->lparam = lparam;
    s->sender = self;
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        if (!target->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target->sent.push_back(s);
    }
    Wake(*target);
    // Real time is measured and not ClockNow, so a fake clock neither stretches nor ends a send
    // timeout.
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Without this, two threads sending to each other at the same moment would both wait for
        // ever.
        ProcessSent(self);
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            if (s->done) {
                *result = s->result;
                return true;
            }
        }
        DWORD wait = INFINITE;
        if (timeout != INFINITE) {
            auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                             .count();
            if (spent >= timeout) {
                std::lock_guard<std::mutex> lock(QueueLock());
                // The answer may have arrived since the check above. Looking again under the same
                // lock that sets abandoned means a message is either answered or given up, never
                // both.
                if (s->done) {
                    *result = s->result;
                    return true;
                }
                s->abandoned = true;
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            // Only the rest of the time is waited for: of a timeout of 500 with 120 spent, 380
            // remain. Wakes for other reasons thus do not extend the total.
            wait = DWORD(timeout - spent);
        }
        WaitForSingleObject(self->wake, wait);
    }
}

std::vector<HWND> TopLevelWindows()
{
    // The handles are copied so that a broadcast can run procedures without holding TreeLock. A
    // window destroyed meanwhile is simply not found when its turn comes.
    std::vector<HWND> top;
    Guard guard(TreeLock());
    for (Window* w : Desktop()->children)
        top.push_back(w->handle);
    return top;
}

} // namespace

} // namespace lintavo::user

using namespace lintavo::user;

// For a window of the calling thread the procedure is called directly and the queue is not
// involved. For another thread's window the call waits without limit. A result of 0 can also mean
// failure, which only the last error shows.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> top = TopLevelWindows();
        for (HWND h : top)
            SendMessageA(h, message, wparam, lparam);
        return 0;
    }
    DWORD thread = ThreadOf(hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (thread == GetCurrentThreadId())
        return CallProcedure(hwnd, message, wparam, lparam);
    LRESULT result = 0;
    SendAcross(thread, hwnd, message, wparam, lparam, INFINITE, &result);
    return result;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT, UINT timeout,
                            DWORD_PTR* result)
{
    DWORD thread = ThreadOf(hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT r = 0;
    // The timeout applies only to windows of other threads; a call on the own thread runs until
    // the procedure returns.
    if (thread == GetCurrentThreadId()) {
        r = CallProcedure(hwnd, message, wparam, lparam);
    } else if (!SendAcross(thread, hwnd, message, wparam, lparam, timeout, &r)) {
        // On failure the caller's result variable is left untouched.
        return 0;
    }
    if (result)
        *result = DWORD_PTR(r);
    return TRUE;
}

// Returns without waiting when the window belongs to another thread. On the calling thread it runs
// the procedure at once, like SendMessageA, but discards the result.
BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    DWORD thread = ThreadOf(hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (thread == GetCurrentThreadId()) {
        CallProcedure(hwnd, message, wparam, lparam);
        return TRUE;
    }
    auto target = QueueOf(thread);
    if (!target)
        return FALSE;
    // sender stays null, which marks a notification: Complete wakes nobody, and InSendMessage and
    // ReplyMessage treat it as a message without a waiting sender.
    auto s = std::make_shared<Sent>();
    s->hwnd = hwnd;
    s->message = message;
    s->wparam = wparam;
    s->lparam = lparam;
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        target->sent.push_back(s);
    }
    Wake(*target);
    return TRUE;
}

BOOL InSendMessage()
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    // Only the innermost message being carried out is looked at.
    return !q->receiving.empty() && q->receiving.back()->sender != nullptr;
}

// Releases the sender before the procedure has finished. FALSE means that there is no message from
// another thread, that it is a notification, or that it has already been answered.
BOOL ReplyMessage(LRESULT result)
{
    auto q = CurrentQueue();
    std::shared_ptr<Sent> s;
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        if (q->receiving.empty() || !q->receiving.back()->sender || q->receiving.back()->done)
            return FALSE;
        s = q->receiving.back();
    }
    // Called after the lock is released, as Complete takes it itself.
    Complete(s, result);
    return TRUE;
}

// A null window posts to the calling thread, and a broadcast posts one copy to each top-level
// window and reports TRUE whatever became of the single posts.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!hwnd)
        return PostThreadMessageA(GetCurrentThreadId(), message, wparam, lparam);
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> top = TopLevelWindows();
        for (HWND h : top)
            PostMessageA(h, message, wparam, lparam);
        return TRUE;
    }
    DWORD thread = ThreadOf(hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Makes sure this thread has a queue, or a post made before its first GetMessageA would fail.
    // Another thread must have made its own.
    if (thread == GetCurrentThreadId())
        CurrentQueue();
    MSG m { hwnd, message, wparam, lparam, DWORD(ClockNow()), CursorPosition() };
    if (!PostToThread(thread, m)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// The message has no window, so a window filter other than -1 will not find it, and
// DispatchMessageA drops it.
BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (thread == GetCurrentThreadId())
        CurrentQueue();
    MSG m { nullptr, message, wparam, lparam, DWORD(ClockNow()), CursorPosition() };
    if (!PostToThread(thread, m)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

// Only sets the flag, so messages already posted are still delivered first. A second call before
// the quit is taken replaces the exit code.
void PostQuitMessage(int exit_code)
{
    auto q = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(QueueLock());
        q->quit = true;
        q->quit_code = exit_code;
    }
    Wake(*q);
}

namespace {

bool ValidFilter(HWND filter)
{
    return !filter || filter == reinterpret_cast<HWND>(LONG_PTR(-1)) || IsWindow(filter);
}

} // namespace

// Does not wait, but does carry out sent messages, so window procedures may run even when it
// returns FALSE. WM_QUIT counts as a message and gives TRUE.
BOOL PeekMessageA(LPMSG message, HWND filter, UINT first, UINT last, UINT remove)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ValidFilter(filter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto q = CurrentQueue();
    return Next(q, message, filter, first, last, (remove & PM_REMOVE) != 0) != Got::Nothing;
}

// Returns -1 for a null message or an unknown filter window, so callers that test only for nonzero
// would take the error for a message.
BOOL GetMessageA(LPMSG message, HWND filter, UINT first, UINT last)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!ValidFilter(filter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto q = CurrentQueue();
    for (;;) {
        Got got = Next(q, message, filter, first, last, true);
        if (got == Got::Quit)
            return FALSE;
        // A WM_QUIT posted as a message (PostThreadMessage) ends the loop
        // as PostQuitMessage does.
        if (got == Got::Message)
            return message->message == WM_QUIT ? FALSE : TRUE;
        // Next has just found nothing. Anything that arrives between that look and this sleep has
        // set an event, so the sleep ends at once.
        Sleep(q);
    }
}

// Messages sent from other threads are carried out but do not end the wait. They are left out of
// the mask for that reason.
BOOL WaitMessage()
{
    auto q = CurrentQueue();
    for (;;) {
        ProcessSent(q);
        if (HasWaiting(q, QS_ALLINPUT & ~QS_SENDMESSAGE)
            || WaitForSingleObject(screen::WakeEvent(), 0) == WAIT_OBJECT_0)
            return TRUE;
        Sleep(q);
    }
}

DWORD GetQueueStatus(UINT flags)
{
    auto q = CurrentQueue();
    DWORD status = 0;
    // The same bits go in both halves of the result: a posted message (0x08) and a due timer
    // (0x10) give 0x00180018.
    for (DWORD bit : { QS_SENDMESSAGE, QS_POSTMESSAGE, QS_TIMER, QS_PAINT })
        if ((flags & bit) && HasWaiting(q, bit))
            status |= bit;
    return status << 16 | status;
}

DWORD GetMessageTime()
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    return q->last_time;
}

DWORD GetMessagePos()
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    // x goes in the low 16 bits and y in the high 16: (300, 200) gives 0x00C8012C. Callers must
    // read the halves as signed, since coordinates can be negative.
    return DWORD(MAKELONG(q->last_pos.x, q->last_pos.y));
}

// Waits for handles or for input, or for both with MWMO_WAITALL. Messages are neither taken nor
// carried out here; the caller learns that something is waiting and must fetch it.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake_mask, DWORD flags)
{
    if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto q = CurrentQueue();
    bool wait_all = (flags & MWMO_WAITALL) != 0;
    std::vector<HANDLE> all(handles, handles + count);
    // The two events go after the caller's handles, so an index below count always means one of
    // those handles, and all.data() + count addresses just the two events.
    all.push_back(q->wake);
    all.push_back(screen::WakeEvent());
    auto start = std::chrono::steady_clock::now();
    auto remaining = [&]() -> DWORD {
        if (milliseconds == INFINITE)
            return INFINITE;
        auto spent
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        return spent >= milliseconds ? 0 : DWORD(milliseconds - spent);
    };
    for (;;) {
        bool input = HasWaiting(q, wake_mask)
            || ((wake_mask & QS_INPUT) && WaitForSingleObject(screen::WakeEvent(), 0) == WAIT_OBJECT_0);
        if (wait_all) {
            // With MWMO_WAITALL the handles are waited for only once input is present, using what
            // is left of the time. Until then only the two events are watched below.
            if (input) {
                DWORD r = count ? WaitForMultipleObjects(count, handles, TRUE, remaining()) : WAIT_OBJECT_0;
                if (r == WAIT_OBJECT_0 || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count))
                    return r;
                if (r == WAIT_FAILED)
                    return r;
                return WAIT_TIMEOUT;
            }
        } else {
            if (count) {
                // The handles are polled before input is reported, so a signalled handle wins.
                // With two handles and neither signalled, waiting input returns WAIT_OBJECT_0 + 2.
                DWORD r = WaitForMultipleObjects(count, handles, FALSE, 0);
                if (r != WAIT_TIMEOUT)
                    return r;
            }
            if (input)
                return WAIT_OBJECT_0 + count;
        }
        // Checked after the tests above, so a timeout of 0 still looks at everything once.
        DWORD left = remaining();
        if (left == 0)
            return WAIT_TIMEOUT;
        // Without this a timer falling due would not end the wait, because nothing sets an event
        // for it.
        if (wake_mask & QS_TIMER)
            left = std::min(left, SleepLimit(q));
        // A wake from one of the two events or a timeout is not returned as such. The loop goes
        // round and decides from the state of the queue and the time left.
        DWORD r = wait_all ? WaitForMultipleObjects(2, all.data() + count, FALSE, left)
                           : WaitForMultipleObjects(DWORD(all.size()), all.data(), FALSE, left);
        if (r == WAIT_FAILED)
            return r;
        if (!wait_all && r != WAIT_TIMEOUT && r < WAIT_OBJECT_0 + count)
            return r;
        if (!wait_all && r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count)
            return r;
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds, DWORD wake_mask)
{
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wake_mask, wait_all ? MWMO_WAITALL : 0);
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
        return 0;
    if (message->message == WM_TIMER && message->lParam) {
        auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
        // Only a timer this queue really holds may name a callback: a
        // posted WM_TIMER with an arbitrary lParam is not called.
        auto q = CurrentQueue();
        // Also false when the timer was killed or given another callback after its message was
        // fetched, so that callback no longer runs.
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            for (auto& t : q->timers)
                if (t.hwnd == message->hwnd && t.id == message->wParam && t.callback == callback)
                    known = true;
        }
        // Called with QueueLock released, so the callback may set or kill timers itself.
        if (known)
            callback(message->hwnd, WM_TIMER, message->wParam, DWORD(ClockNow()));
        return 0;
    }
    // A hot key pressed with Alt never reaches the window as a key, so the
    // Alt released after it would count as Alt pressed alone and open the
    // menu bar: the hot key counts as the other key.
    if (message->message == WM_HOTKEY)
        lintavo::user::NoteKeyDown(0);
    if (!message->hwnd)
        return 0;
    DWORD thread = ThreadOf(message->hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Procedures run only on the thread that owns the window, so a message for another thread's
    // window is refused rather than passed on.
    if (thread != GetCurrentThreadId()) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return 0;
    }
    LRESULT r = CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT) {
        // A window procedure that painted nothing still has its update
        // region; the non-client part at least is considered done so that
        // the loop does not spin on it.
        Guard guard(TreeLock());
        // Only the frame flag is cleared. An update region that is still there makes FindPaintable
        // offer the window again.
        if (Window* w = FindQuiet(message->hwnd))
            w->nc_pending = false;
    }
    return r;
}

namespace {

// The character a key gives on a United States keyboard, 0 for none.
char CharOfKey(UINT vk, bool shift, bool control)
{
    // Control turns a letter into its control code: 'C' gives 3. Otherwise Shift alone decides
    // between upper and lower case.
    if (vk >= 'A' && vk <= 'Z') {
        if (control)
            return char(vk - 'A' + 1);
        return shift ? char(vk) : char(vk - 'A' + 'a');
    }
    if (control)
        return 0;
    // The digit is the index into the shifted characters, so Shift with 2 gives '@'.
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
    // The pad's digits ignore Shift: 0x65 gives '5'.
    if (vk >= 0x60 && vk <= 0x69) // the number pad's digits
        return char('0' + vk - 0x60);
    struct Pair {
        UINT vk;
        char plain, shifted;
    };
    static const Pair pairs[] = {
        { 0x20, ' ', ' ' },  { 0x0D, '\r', '\r' }, { 0x09, '\t', '\t' }, { 0x08, '\b', '\b' }, { 0x1B, 0x1B, 0x1B },
        { 0xBA, ';', ':' },  { 0xBB, '=', '+' },   { 0xBC, ',', '<' },   { 0xBD, '-', '_' },   { 0xBE, '.', '>' },
        { 0xBF, '/', '?' },  { 0xC0, '`', '~' },   { 0xDB, '[', '{' },   { 0xDC, '\\', '|' },  { 0xDD, ']', '}' },
        { 0xDE, '\'', '"' }, { 0x6A, '*', '*' },   { 0x6B, '+', '+' },   { 0x6D, '-', '-' },   { 0x6E, '.', '.' },
        { 0x6F, '/', '/' },
    };
    for (const Pair& p : pairs)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

} // namespace

namespace {

// Links a key-down message to the text its layout produced. The message serves as the key for the
// lookup and the text is not part of it.
struct KeyText {
    MSG key;
    std::string text;
};
// A lock of its own, as the list serves all threads and is separate from the queues.
std::mutex g_keyTextLock;
std::deque<KeyText> g_keyTexts; // the latest key presses with a layout's text

// The layout's text of a key-down message, taken once; empty when none.
std::string TakeKeyText(const MSG& m)
{
    std::lock_guard<std::mutex> guard(g_keyTextLock);
    // Window, message, both parameters and the time must agree, so a repeat of the same key at
    // another time does not take this text. Removing the entry keeps a second TranslateMessage
    // from producing it again.
    for (auto it = g_keyTexts.begin(); it != g_keyTexts.end(); ++it)
        if (it->key.hwnd == m.hwnd && it->key.message == m.message && it->key.wParam == m.wParam
            && it->key.lParam == m.lParam && it->key.time == m.time) {
            std::string text = std::move(it->text);
            g_keyTexts.erase(it);
            return text;
        }
    return {};
}

} // namespace

// Must be called before the key message is translated, or TranslateMessage falls back to
// CharOfKey. Only the latest 64 entries are kept; the 65th pushes out the oldest.
void lintavo::user::NoteKeyText(const MSG& keyDown, const std::string& text)
{
    std::lock_guard<std::mutex> guard(g_keyTextLock);
    g_keyTexts.push_back(KeyText { keyDown, text });
    // Key messages that are never translated leave their text behind.
    while (g_keyTexts.size() > 64)
        g_keyTexts.pop_front();
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const std::string text = TakeKeyText(*message);
    if (!text.empty()) {
        // The layout's characters, UTF-8 bytes one a message, in order and
        // before anything posted later.
        DWORD thread = GetWindowThreadProcessId(message->hwnd, nullptr);
        if (!thread)
            thread = GetCurrentThreadId();
        MSG m = *message;
        m.message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        // Each post goes to the front, so the bytes are posted last first. For the bytes C3 A9, A9
        // is posted and then C3 before it, and the program reads C3, A9.
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            m.wParam = WPARAM(BYTE(*it));
            PostToThreadFront(thread, m);
        }
        return TRUE;
    }
    // Control counts only while Alt (0x12) is up, so a key pressed with both gives its plain
    // character and not a control code.
    bool control = ThreadKeyDown(0x11) && !ThreadKeyDown(0x12);
    char c = CharOfKey(UINT(message->wParam), ThreadKeyDown(0x10), control);
    if (!c)
        return FALSE;
    UINT kind = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    MSG m = *message;
    m.message = kind;
    // The cast through BYTE keeps characters above 0x7F from being sign-extended into a huge
    // wParam.
    m.wParam = WPARAM(BYTE(c));
    DWORD thread = GetWindowThreadProcessId(message->hwnd, nullptr);
    if (!thread)
        thread = GetCurrentThreadId();
    // The character comes next, before anything posted later.
    return PostToThreadFront(thread, m) ? TRUE : FALSE;
}

// Names get numbers by their place in a list that only grows, so a number stays valid while the
// process runs. Names differing only in case share one. The list holds at most 0x3FFF names, which
// makes the last number 0xFFFE.
UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static auto* names = new std::vector<std::string>;
    Guard guard(TreeLock());
    for (size_t i = 0; i < names->size(); ++i)
        if (CompareNoCase((*names)[i], name) == 0)
            return UINT(0xC000 + i);
    if (names->size() >= 0x3FFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    names->push_back(name);
    return UINT(0xC000 + names->size() - 1);
}

// Creates a timer on the calling thread or resets an existing one, whose next tick then counts
// from now. A window's timer can be set only by the thread that owns the window.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC callback)
{
    if (hwnd) {
        DWORD thread = ThreadOf(hwnd);
        if (!thread) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    // Without a window the given id counts only if it names an existing thread timer. Otherwise,
    // and for id 0, a fresh number comes from the shared counter, and callers must use the
    // returned value in KillTimer.
    if (!hwnd) {
        bool replace = false;
        for (auto& t : q->timers)
            replace |= (!t.hwnd && t.id == id && id);
        if (!replace)
            id = g_next_thread_timer++;
    }
    ULONGLONG due = ClockNow() + elapse;
    for (auto& t : q->timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.callback = callback;
            t.due = due;
            return hwnd ? TRUE : id;
        }
    q->timers.push_back(Timer { hwnd, id, elapse, callback, due });
    // Id 0 is allowed for a window, but returning 0 would look like a failure, so TRUE is returned
    // for it.
    return hwnd ? (id ? id : TRUE) : id;
}

// Searches only the calling thread's timers. WM_TIMER is made on demand in Next and not stored
// there, so after this no further tick is generated for the timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(QueueLock());
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
