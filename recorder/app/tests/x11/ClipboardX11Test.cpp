// The overlay clipboard between this program and others, on an X server of
// the test's own: another program (xclip) reads the block Copy put there,
// and a block that another program offers (rewritten by the store's Python
// writer) pastes as an overlay, while garbage and a block naming an object
// of the open project paste nothing.
#include "recorder/app/OverlayClipboard.h"
#include "recorder/app/tests/EditingProject.h"
#include "testing/X11Fixture.h"

#include <user/clipboard.h>

#include <fstream>

namespace {

using ClipboardX11 = x11test::X11Test;
using namespace std::string_literals;
namespace ua = lintavo::user::automation;

constexpr const char* kRewrite = R"(
import sys
sys.path.insert(0, sys.argv[1])
import propertystore as p
objects = p.read(open(sys.argv[2], 'rb').read())
for o in objects:
    if o.type_name == 'CBitmapOverlay':
        o.properties['m_iXpos'] = (p.LONG, 33)
        o.properties['m_iYpos'] = (p.LONG, 44)
open(sys.argv[3], 'wb').write(p.write(objects))
)";

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Another program takes the clipboard with the file as an overlay block;
// true once it holds it (the text this program put there is gone).
bool OfferFromOtherProgram(HWND window, const std::string& path)
{
    if (!::OpenClipboard(window))
        return false;
    ::EmptyClipboard();
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(::GlobalLock(text), "ours", 5);
    ::GlobalUnlock(text);
    ::SetClipboardData(CF_TEXT, text);
    ::CloseClipboard();
    if (x11test::RunDetached("xclip -i -selection clipboard -t LTOverlayObject '" + path + "'") != 0)
        return false;
    for (int i = 0; i < 1000; ++i) {
        if (!::IsClipboardFormatAvailable(CF_TEXT))
            return true;
        ua::Pump();
        Sleep(10);
    }
    return false;
}

} // namespace

TEST_F(ClipboardX11, BlocksTravelBetweenProgramsAndOnlyGoodOnesPaste)
{
    X11_START();
    harness::ProfileApp app("LintavoClipboardX11");
    ScratchFolder folder("x11-clipboard");
    const std::string dir = folder.path() + "/";
    RegisterAllProjectClasses(GetGlobalFactory());
    editing_test::EditDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    window.m_cfOverlayObject = ::RegisterClipboardFormatA(CRavloDlg::kOverlayFormat);
    window.m_cfMediaStreamObject = ::RegisterClipboardFormatA(CRavloDlg::kMediaStreamFormat);
    editing_test::OpenRecording(window, dir, false);
    ASSERT_FALSE(HasFatalFailure());

    auto* overlay = new CBitmapOverlay(&GetGlobalPOM());
    overlay->LoadImage("");
    IOverlay* base = overlay;
    base->SetPosition(20, 30);
    base->SetSize(40, 30);
    ASSERT_TRUE(window.m_pOverlayTrack->AddOverlay(overlay, 0, -1, FALSE));
    window.SelectOverlay(overlay, 0, -1);
    window.SendMessage(WM_COMMAND, CRavloDlg::kCopyCommand, 0);

    // The block as this program holds it, and as another program reads it.
    std::string ours;
    ASSERT_TRUE(::OpenClipboard(window.GetSafeHwnd()));
    if (HANDLE data = ::GetClipboardData(window.m_cfOverlayObject)) {
        ours.assign(static_cast<const char*>(::GlobalLock(data)), ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(x11test::RunTool({ "xclip", "-o", "-selection", "clipboard", "-t", "LTOverlayObject" }), ours);

    // Rewritten by the Python writer and offered by another program: it
    // pastes as an overlay at the cascade's first place.
    WriteFile(dir + "copied.bin", ours);
    int status = -1;
    x11test::RunTool({ PROJECT_TEST_PYTHON, "-c", kRewrite,
                       std::string(PROJECT_TEST_SOURCE_DIR) + "/tools/propertystore", dir + "copied.bin",
                       dir + "rewritten.bin" },
                     &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(OfferFromOtherProgram(window.GetSafeHwnd(), dir + "rewritten.bin"));
    window.SendMessage(WM_COMMAND, CRavloDlg::kPasteCommand, 0);
    ASSERT_NE(window.m_pSelectedOverlay, nullptr);
    ASSERT_NE(window.m_pSelectedOverlay, base);
    EXPECT_EQ(window.m_pSelectedOverlay->GetRect().left, 43);
    EXPECT_EQ(window.m_pSelectedOverlay->GetRect().top, 54);
    EXPECT_EQ(window.m_pOverlayTrack->GetOverlaySet().size(), 2u);

    // Garbage, and a block whose overlay names a still image of the open
    // project as its owner: nothing.
    ASSERT_TRUE(
        window.InsertStillImage(5, 3, "", RGB(0, 0, 0), RGB(255, 255, 255), "Arial", 12, "Still", FALSE, FALSE, FALSE));
    auto* still = dynamic_cast<CSolidBackgroundStream*>(window.m_pSelectedStream);
    ASSERT_NE(still, nullptr);
    IOverlay* naming = base->Clone();
    naming->AddRef();
    naming->SetOwningSolidBackgroundStream(still);
    const std::vector<unsigned char> named = overlay_clipboard::WriteBlock(*naming);
    naming->SetOwningSolidBackgroundStream(nullptr);
    naming->Release();
    const std::string outward(named.begin(), named.end());
    const size_t overlays = window.m_pOverlayTrack->GetOverlaySet().size();
    // Whole, its zero bytes included: a count of 3 at its start.
    const std::string garbage = "\x03\x00\x00\x00 no store wrote this, it only looks like a count at its start"s;
    for (const std::string& refused : { garbage, outward }) {
        WriteFile(dir + "refused.bin", refused);
        ASSERT_TRUE(OfferFromOtherProgram(window.GetSafeHwnd(), dir + "refused.bin"));
        window.ClearEditSelection();
        window.SendMessage(WM_COMMAND, CRavloDlg::kPasteCommand, 0);
        EXPECT_EQ(window.m_pSelectedOverlay, nullptr);
        EXPECT_EQ(window.m_pOverlayTrack->GetOverlaySet().size(), overlays);
    }

    window.ReleasePlayback();
    window.ReleaseProject();
    window.DestroyWindow();
    SetStreamFolder("");
}
