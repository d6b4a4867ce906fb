// Answering the common dialogs without showing them.
//
// Each common dialog asks the process's responder of its kind, as
// MessageBoxA asks its own (win32/msgbox.h): the window system installs the
// responder that shows the real dialog, and a test installs one that answers
// at once, passing what it does not answer on to the one it replaced.
// ScopedResponder installs a responder and puts the previous one back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <user/winuser.h>

struct tagOFNA;
struct tagCHOOSECOLORA;

namespace lintavo::user {

// The file dialog: the structure as the caller filled it, and whether it
// saves. The answer is the chosen paths (several with
// OFN_ALLOWMULTISELECT), or nothing for Cancel.
struct FileDialogRequest {
    tagOFNA& ofn;
    bool save;
};
using FileDialogResponder = std::function<std::optional<std::vector<std::string>>(const FileDialogRequest&)>;
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);

// The colour dialog: the chosen colour, or nothing for Cancel. The caller's
// custom colours are left as they are.
using ColorDialogResponder = std::function<std::optional<COLORREF>(tagCHOOSECOLORA& cc)>;
ColorDialogResponder SetColorDialogResponder(ColorDialogResponder responder);

template <typename Responder, Responder (*Set)(Responder)>
class ScopedResponder {
public:
    explicit ScopedResponder(Responder responder)
        : m_previous(Set(std::move(responder)))
    {
    }
    ~ScopedResponder() { Set(std::move(m_previous)); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;
    // The responder this one replaced, to pass a request on to.
    const Responder& previous() const { return m_previous; }

private:
    Responder m_previous;
};

using ScopedFileDialogResponder = ScopedResponder<FileDialogResponder, SetFileDialogResponder>;
using ScopedColorDialogResponder = ScopedResponder<ColorDialogResponder, SetColorDialogResponder>;

} // namespace lintavo::user
