// The overlay clipboard of the main window: Copy's block read by the
// project store's own Python reader, the paste cascade and its reset, the
// clamping into the frame, the paste at the last frame, a copied overlay of a
// still image copied as the image, Cut, a drop of a block at a point, and the
// blocks that are refused without a change (garbage, a block naming a live
// object of the project, a block without an overlay).
#include "EditingProject.h"

#include "recorder/app/OverlayClipboard.h"
#include "recorder/model/Action.h"
#include "testing/Bytes.h"

#include <algorithm>
#include <cstring>

#include <user/clipboard.h>

#include <fstream>

using namespace editing_test;
using namespace std::string_literals;

namespace {

constexpr const char* kBlockReport = R"(
import sys
sys.path.insert(0, sys.argv[1])
import propertystore as p
for o in p.read(open(sys.argv[2], 'rb').read()):
    print(o.type_name, o.value('m_lFrameCountTemp', ''), o.value('m_iXpos', ''), o.value('m_url', ''))
)";

std::vector<unsigned char> ClipboardBytes(HWND window, UINT format)
{
    std::vector<unsigned char> bytes;
    if (!::OpenClipboard(window))
        return bytes;
    if (HANDLE data = ::GetClipboardData(format)) {
        const SIZE_T size = ::GlobalSize(data);
        if (const void* at = ::GlobalLock(data)) {
            bytes.assign(static_cast<const unsigned char*>(at), static_cast<const unsigned char*>(at) + size);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return bytes;
}

class Clipboard : public Editing {
protected:
    std::vector<unsigned char> Block(UINT format) { return ClipboardBytes(dlg->GetSafeHwnd(), format); }
    size_t OverlayCount() const { return dlg->m_pOverlayTrack->GetOverlaySet().size(); }
    std::string Report(const std::vector<unsigned char>& block)
    {
        const std::string path = Folder() + "block.bin";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());
        int status = -1;
        const std::string out
            = testkit::RunAndCapture({ PROJECT_TEST_PYTHON, "-c", kBlockReport,
                                       std::string(PROJECT_TEST_SOURCE_DIR) + "/tools/propertystore", path },
                                     status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
};

} // namespace

TEST_F(Clipboard, CopyWritesTheOverlayWithItsActionsAndItsFramesOnTheTrack)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 30, 40, 30, 5, 12);
    auto* action = new CActionOpenURL(&GetGlobalPOM());
    action->SetURL("http://example.com/");
    overlay->GetOnClickActions().push_back(action);
    dlg->m_lCurrentFrame = 8;
    dlg->SelectOverlay(overlay, 5, 12);
    Command(CRavloDlg::kCopyCommand);

    const std::vector<unsigned char> block = Block(dlg->m_cfOverlayObject);
    ASSERT_FALSE(block.empty());
    const std::string report = Report(block);
    EXPECT_NE(report.find("CBitmapOverlay 12 20 "), std::string::npos) << report;
    EXPECT_NE(report.find("CActionOpenURL"), std::string::npos) << report;
    EXPECT_NE(report.find("http://example.com/"), std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
    // The copy is not the overlay: nothing of the project changed.
    EXPECT_EQ(OverlayCount(), 1u);
}

TEST_F(Clipboard, PastesCascadeClampIntoTheFrameAndStartAtTheCurrentFrame)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 30, 40, 30, 0, 12);
    IOverlay* base = overlay;
    base->ResetSize();
    LONG width = 0, height = 0;
    base->GetSize(width, height);
    dlg->SelectOverlay(overlay, 0, 12);
    Command(CRavloDlg::kCopyCommand);

    // Three pastes at +10, +20 and +30, each the selection, for the copied
    // overlay's frames from the current frame.
    dlg->m_lCurrentFrame = 3;
    for (int n = 1; n <= 3; ++n) {
        Command(CRavloDlg::kPasteCommand);
        IOverlay* pasted = dlg->m_pSelectedOverlay;
        ASSERT_NE(pasted, nullptr);
        ASSERT_NE(pasted, base);
        EXPECT_EQ(pasted->GetRect().left, 20 + 10 * n);
        EXPECT_EQ(pasted->GetRect().top, 30 + 10 * n);
        LONG begin = 0, count = 0;
        ASSERT_TRUE(dlg->m_pOverlayTrack->GetOverlayFrameRange(pasted, &begin, &count));
        EXPECT_EQ(begin, 3);
        EXPECT_EQ(count, 12);
        EXPECT_EQ(dlg->m_lSelStartFrame, 3);
        EXPECT_EQ(dlg->m_lSelFrameCount, 12);
    }
    EXPECT_EQ(OverlayCount(), 4u);
    EXPECT_EQ(dlg->m_bProjectSaved, 0);

    // A new copy starts the cascade again.
    dlg->SelectOverlay(overlay, 0, 12);
    Command(CRavloDlg::kCopyCommand);
    Command(CRavloDlg::kPasteCommand);
    EXPECT_EQ(dlg->m_pSelectedOverlay->GetRect().left, 30);

    // An overlay far outside the frame keeps 10 pixels inside on each axis;
    // one off to the left and top ends 10 pixels inside.
    struct Row {
        LONG x, y, expectedX, expectedY;
    } rows[] = {
        { 500, 400, kWidth - 10, kHeight - 10 },
        { -300, -200, 10 - width, 10 - height },
    };
    for (const Row& row : rows) {
        base->SetPosition(row.x - 10, row.y - 10);
        dlg->SelectOverlay(overlay, 0, 12);
        Command(CRavloDlg::kCopyCommand);
        Command(CRavloDlg::kPasteCommand);
        EXPECT_EQ(dlg->m_pSelectedOverlay->GetRect().left, row.expectedX) << row.x;
        EXPECT_EQ(dlg->m_pSelectedOverlay->GetRect().top, row.expectedY) << row.y;
    }

    // At the end of the video the paste starts on the last frame.
    dlg->m_lCurrentFrame = kFrames;
    Command(CRavloDlg::kPasteCommand);
    LONG begin = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(dlg->m_pSelectedOverlay, &begin, nullptr);
    EXPECT_EQ(begin, kFrames - 1);
}

TEST_F(Clipboard, AnOverlayOfAStillImageIsCopiedWithTheImageAndPastesAsOne)
{
    OpenProject(true);
    IOverlay* owned = nullptr;
    CSolidBackgroundStream* still = AddStill(10, 5, &owned);
    dlg->m_lCurrentFrame = 12;
    dlg->SelectOverlay(owned, 10, 5);
    Command(CRavloDlg::kCopyCommand);
    EXPECT_EQ(dlg->m_pSelectedStream, still);
    EXPECT_EQ(dlg->m_pSelectedOverlay, nullptr);
    EXPECT_EQ(dlg->m_lSelStartFrame, 10);
    EXPECT_EQ(dlg->m_lSelFrameCount, 5);
    EXPECT_FALSE(Block(dlg->m_cfMediaStreamObject).empty());
    EXPECT_TRUE(Block(dlg->m_cfOverlayObject).empty());

    // Pasted at frame 20: five frames more everywhere, the image selected,
    // its overlay on it, the current frame its last.
    dlg->m_snapshotFrames = { 19, 20, 30 };
    const LONG soundBefore = SoundFrames(), cursorBefore = CursorLength();
    dlg->m_lCurrentFrame = 20;
    Command(CRavloDlg::kPasteCommand);
    EXPECT_EQ(VideoLength(), kFrames + 10);
    EXPECT_EQ(CursorLength(), cursorBefore + 5);
    EXPECT_EQ(SoundFrames(), soundBefore + 5);
    EXPECT_EQ(dlg->m_snapshotFrames, (std::set<LONG> { 19, 25, 35 }));
    ASSERT_NE(dlg->m_pSelectedStream, nullptr);
    EXPECT_NE(dlg->m_pSelectedStream, still);
    EXPECT_EQ(dlg->m_lSelStartFrame, 20);
    EXPECT_EQ(dlg->m_lSelFrameCount, 5);
    EXPECT_EQ(dlg->m_lCurrentFrame, 24);
    const COverlayStream::OverlayList* shown = dlg->m_pOverlayTrack->GetOverlaysAtFrame(22);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ(shown->front()->GetOwningSolidBackgroundStream(), dlg->m_pSelectedStream);
}

TEST_F(Clipboard, CutCopiesThenDeletesAndADropPlacesTheBlockAtThePoint)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 30, 40, 30, 0, -1);
    dlg->SelectOverlay(overlay, 0, -1);
    Command(CRavloDlg::kCutCommand);
    EXPECT_EQ(OverlayCount(), 0u);
    EXPECT_EQ(dlg->m_pSelectedOverlay, nullptr);
    const std::vector<unsigned char> block = Block(dlg->m_cfOverlayObject);
    ASSERT_FALSE(block.empty());

    // The drop point (screen) is the picture's client point (50, 40).
    POINT screen { 50, 40 };
    ::ClientToScreen(::GetDlgItem(dlg->GetSafeHwnd(), IDC_VIDEO_PICTURE), &screen);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(::GlobalLock(memory), block.data(), block.size());
    ::GlobalUnlock(memory);
    EXPECT_TRUE(dlg->InsertObjectsFromMemory(memory, TRUE, screen));
    ::GlobalFree(memory);
    ASSERT_NE(dlg->m_pSelectedOverlay, nullptr);
    EXPECT_EQ(dlg->m_pSelectedOverlay->GetRect().left, 50);
    EXPECT_EQ(dlg->m_pSelectedOverlay->GetRect().top, 40);
    EXPECT_EQ(dlg->m_iPasteCount, 0);
}

TEST_F(Clipboard, RefusedBlocksChangeNothing)
{
    OpenProject(false);
    CBitmapOverlay* overlay = AddOverlay(20, 30, 40, 30, 0, -1);
    const size_t before = dlg->m_pOverlayTrack->GetOverlaySet().size();
    // An overlay that names a live still image of the project as its owner:
    // its block refers out of itself.
    CSolidBackgroundStream* still = AddStill(5, 3);
    IOverlay* naming = overlay->Clone();
    naming->AddRef();
    naming->SetOwningSolidBackgroundStream(still);
    const std::vector<unsigned char> outward = overlay_clipboard::WriteBlock(*naming);
    naming->Release();
    ASSERT_FALSE(outward.empty());

    // Whole, its zero bytes included: a count of 2, then no store's records.
    const std::string text = "\x02\x00\x00\x00garbage that is no store at all, long enough for two objects"s;
    const std::vector<unsigned char> garbage(text.begin(), text.end());
    std::vector<unsigned char> truncated = outward;
    truncated.resize(truncated.size() / 2);
    struct Row {
        const char* what;
        const std::vector<unsigned char>* bytes;
    } rows[] = { { "garbage", &garbage }, { "truncated", &truncated }, { "naming the project", &outward } };
    const size_t withStill = dlg->m_pOverlayTrack->GetOverlaySet().size();
    for (const Row& row : rows) {
        dlg->m_bProjectSaved = 1;
        EXPECT_FALSE(dlg->PasteOverlayBlock(row.bytes->data(), row.bytes->size(), false, CPoint())) << row.what;
        EXPECT_FALSE(dlg->PasteStreamBlock(row.bytes->data(), row.bytes->size())) << row.what;
        EXPECT_EQ(dlg->m_pOverlayTrack->GetOverlaySet().size(), withStill) << row.what;
        EXPECT_EQ(dlg->m_bProjectSaved, 1) << row.what;
    }
    EXPECT_EQ(withStill, before + 1);

    // Read without the project's check, the outward reference finds nothing
    // rather than the live image.
    overlay_clipboard::CLoadedBlock loaded;
    ASSERT_TRUE(loaded.Load(outward.data(), outward.size(), overlay_clipboard::Kind::Overlay, nullptr));
    ASSERT_EQ(loaded.Overlays().size(), 1u);
    EXPECT_EQ(loaded.Overlays().front()->GetOwningSolidBackgroundStream(), nullptr);
    // An overlay block is no still image block.
    overlay_clipboard::CLoadedBlock asStream;
    EXPECT_FALSE(asStream.Load(outward.data(), outward.size(), overlay_clipboard::Kind::MediaStream, nullptr));
}
