// The template engine of the report.
#include "crashreport/ReportTemplate.h"

#include "crashreport/BoundedText.h"
#include "crashreport/StackAndModules.h"
#include "crashreport/SystemInformation.h"

#include <gdi/wingdi.h>
#include <user/winuser.h>
#include <win32/global_memory.h>
#include <win32/msgbox.h>
#include <win32/resource.h>

#include <cstring>
#include <exception>
#include <functional>
#include <mutex>

namespace lintavo::fennick {
namespace {

// Guards g_application. The lock is not recursive, so a function holding it must not call another
// one here that takes it.
std::mutex g_application_lock;
ApplicationTexts g_application;

// Colour depth as bits per pixel times planes: 32 bits on 1 plane gives "32". Without a display
// the text is empty and the placeholder simply vanishes from the report.
std::string ScreenBits()
{
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return {};
    int bits = GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES);
    DeleteDC(display);
    return std::to_string(bits);
}

} // namespace

// Null counts as empty text. The three texts change under one lock, so a reader never sees the
// name of one call beside the version of another.
void SetApplicationTexts(const char* name, const char* version, const char* build)
{
    std::lock_guard hold(g_application_lock);
    g_application.name = CutAtCharacter(name ? name : "", kMaxApplicationName);
    g_application.version = CutAtCharacter(version ? version : "", kMaxApplicationVersion);
    // The decimal text of a 32-bit number is at most 11 characters.
    g_application.build = CutAtCharacter(build ? build : "", 11);
}

// Takes no lock itself, because the overload it calls does. The temporary decimal text lives until
// that call has returned, and the overload copies it.
void SetApplicationTexts(const char* name, const char* version, int build)
{
    SetApplicationTexts(name, version, std::to_string(build).c_str());
}

// Hands out a copy, so the caller can use the texts without holding the lock.
ApplicationTexts GetApplicationTexts()
{
    std::lock_guard hold(g_application_lock);
    return g_application;
}

// Goes over the input once and never over its own output, so the "&" of an inserted reference is
// not escaped again: "a<b" becomes "a&lt;b". A value "##CPU##" becomes "&#35;&#35;CPU&#35;&#35;",
// which no later search matches.
std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        case '#':
            // So that a value cannot carry a placeholder that a later
            // replacement would fill.
            escaped += "&#35;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The search for the terminator stops at the block's size, so a block filled to its last byte is
// still read within its bounds. Empty when the block cannot be locked.
std::string BlockText(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (!text)
        return {};
    std::string result(text, strnlen(text, size));
    GlobalUnlock(block);
    return result;
}

// The caller owns the block and frees it with GlobalFree. A template of 2,000 bytes with a slack
// of 10,000 gets a block of at least 12,000 bytes.
HGLOBAL LoadTemplateText(HINSTANCE instance, LPCSTR name, SIZE_T slack)
{
    HRSRC found = FindResourceA(instance, name, RT_HTML);
    if (!found)
        return nullptr;
    DWORD size = SizeofResource(instance, found);
    HGLOBAL resource = LoadResource(instance, found);
    const void* bytes = resource ? LockResource(resource) : nullptr;
    if (!bytes)
        return nullptr;
    // GHND makes the block movable, so that ReplacePlaceholder can grow it, and zero-filled, so
    // that the slack behind the copied bytes ends the text; the resource has no terminator of its
    // own.
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(size) + slack);
    if (!block)
        return nullptr;
    void* text = GlobalLock(block);
    std::memcpy(text, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Builds the whole filled text apart from the block, then writes it back. With "A##X##B" and the
// value "12", the match at 1 moves `from` to 6, and the result "A12B" needs 5 bytes with its
// terminator. The block's text stays untouched until its new size is secured.
BOOL ReplacePlaceholder(HGLOBAL block, LPCSTR placeholder, LPCSTR value, ValueForm form)
{
    if (!block || !placeholder || !*placeholder || GlobalFlags(block) == GMEM_INVALID_HANDLE)
        return FALSE;
    std::string inserted = value ? value : "";
    if (form == ValueForm::Html)
        inserted = EscapeHtml(inserted);
    SIZE_T size = GlobalSize(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (!text)
        return FALSE;
    // Measure and build the filled text first; the block grows only once
    // its new size is known.
    std::string source(text, strnlen(text, size));
    // `source` is a copy, so the lock can go now. It has to go before the block grows, since
    // growing may move the memory and leave `text` pointing at the old place.
    GlobalUnlock(block);
    std::string filled;
    std::size_t length = std::strlen(placeholder);
    std::size_t from = 0;
    // Searching goes on in `source` behind the match and never in `filled`, so a value that
    // contains its own placeholder cannot make this loop endless.
    for (std::size_t at = source.find(placeholder); at != std::string::npos; at = source.find(placeholder, from)) {
        filled.append(source, from, at - from);
        filled += inserted;
        from = at + length;
    }
    // The placeholder is not empty, so a match, even one at position 0, leaves `from` above 0. A
    // template may therefore leave out placeholders without failing the filling.
    if (from == 0)
        return TRUE; // nothing to replace
    filled.append(source, from, std::string::npos);
    if (filled.size() + 1 > size && !GlobalReAlloc(block, filled.size() + 1, GMEM_MOVEABLE | GMEM_ZEROINIT))
        return FALSE;
    char* target = static_cast<char*>(GlobalLock(block));
    if (!target)
        return FALSE;
    // Clears the whole block first: a value shorter than its placeholder shortens the text, and
    // the old tail would otherwise remain behind it without a terminator between them.
    std::memset(target, 0, GlobalSize(block));
    std::memcpy(target, filled.data(), filled.size());
    GlobalUnlock(block);
    return TRUE;
}

// Fills the tables in order and stops at the first value that fails. The caller owns the returned
// block even when the message was shown, and still has to fill the application fields, which are
// not in these tables.
HGLOBAL FillReportTemplate(HINSTANCE instance, LPCSTR name, const ReportContext* report, ValueForm form)
{
    HGLOBAL block = LoadTemplateText(instance, name, kTemplateSlack);
    if (!block)
        return nullptr;
    using Collector = std::function<std::string()>;
    // Filled for each report, with or without a crash record.
    const std::pair<const char*, Collector> always[] = {
        { "##Windows##", GetWindowsName },
        { "##WindowsMajorVersion##", GetWindowsMajorVersion },
        { "##WindowsMinorVersion##", GetWindowsMinorVersion },
        { "##WindowsBuild##", GetWindowsBuild },
        { "##ProcessName##", [&] { return GetProcessName(report); } },
        { "##CPU##", GetCpuName },
        { "##MMX##", GetMmxFlag },
        { "##ComputerID##", GetComputerId },
    };
    // These collectors need the record, and the one for the fault reads it without a check of its
    // own. The condition before fill(with_report) must stay in front of it.
    const std::pair<const char*, Collector> with_report[] = {
        { "##CrashAddr##", [&] { return GetCrashAddress(report); } },
        { "##Registers##", [&] { return GetRegisterText(report); } },
        { "##Fault##",
          [&] {
              const char* fault = GetFaultName(report->record->exception.ExceptionCode);
              return std::string(fault ? fault : "");
          } },
        { "##Stack##", [&] { return GetStackText(report); } },
        { "##ModuleList##", [&] { return GetModuleListText(report); } },
        { "##ScreenX##", [] { return std::to_string(GetSystemMetrics(SM_CXSCREEN)); } },
        { "##ScreenY##", [] { return std::to_string(GetSystemMetrics(SM_CYSCREEN)); } },
        { "##ScreenBits##", ScreenBits },
    };
    bool complete = true;
    auto fill = [&](const auto& table) {
        for (const auto& [placeholder, collect] : table) {
            // Each value is made just before it goes in.
            if (!ReplacePlaceholder(block, placeholder, collect().c_str(), form))
                return false;
        }
        return true;
    };
    try {
        // Without a record the second table is skipped and this still counts as complete: no
        // message appears, and its placeholders stay in the text as they are. A failure in the
        // first table also keeps the second from running.
        complete = fill(always) && (!report || !report->record || fill(with_report));
    } catch (const std::exception&) {
        complete = false;
    }
    if (!complete)
        MessageBoxA(nullptr, "Failed to collect all information for the bug report", "Fennick", MB_OK);
    return block;
}

// Works on one copy of the texts, so name, version and build belong together. The first
// replacement that fails ends the chain and leaves the later placeholders in place.
BOOL FillApplicationFields(HGLOBAL block, ValueForm form)
{
    ApplicationTexts texts = GetApplicationTexts();
    return ReplacePlaceholder(block, "##EMail##", "", form)
        && ReplacePlaceholder(block, "##ApplicationName##", texts.name.c_str(), form)
        && ReplacePlaceholder(block, "##ApplicationVersion##", texts.version.c_str(), form)
        && ReplacePlaceholder(block, "##ApplicationBuild##", texts.build.c_str(), form);
}

} // namespace lintavo::fennick
