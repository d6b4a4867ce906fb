// The preview picture: the placeholder without a project, the frame
// stretched with black margins, the last frame for positions past the end,
// the recorded cursor's click marks and kept icon (and a damaged record
// drawing none), the selection handed to the editing picture only within its
// range, the owner drawing of the picture, the redraw message moving the
// position, the quiz score and order, and the snapshot pictures.
#include "FrameDisplayProject.h"

#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/quiz/QuizOverlay.h"

#include <fstream>
#include <iterator>

namespace {

using preview::FrameColour;
using preview::KeyRecord;
using preview::kIconColour;
using preview::PlainRecord;
using preview::Preview;

TEST_F(Preview, PlaceholderCentredOnGrayWithoutAFrameToShow)
{
    // Bitmap 444 as the resources hold it.
    Canvas expected(377, 243);
    // The expected picture comes from the resource itself and is drawn on a canvas of its own, so
    // the comparison below can be exact to the pixel.
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(444));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info {};
    GetObjectA(bitmap, sizeof info, &info);
    ASSERT_EQ(info.bmWidth, 377);
    ASSERT_EQ(info.bmHeight, 243);
    HDC source = CreateCompatibleDC(expected.dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(expected.dc, 0, 0, 377, 243, source, 0, 0, SRCCOPY);
    // The old bitmap goes back in first, because a bitmap still selected into a device context
    // cannot be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);

    MoveWindow(Item(IDC_VIDEO_PICTURE), 0, 0, 500, 300, FALSE);
    for (bool loading : { false, true }) {
        SCOPED_TRACE(loading ? "a project loading" : "no project");
        // The second pass has a project with frames, yet the loading flag alone has to bring back
        // the placeholder and the answer 0.
        if (loading) {
            Project(40, 30, 5);
            dlg->m_bLoadingProject = 1;
        }
        // The start colour is neither the gray nor a likely picture colour, so a pixel that the
        // drawing leaves out is counted as wrong.
        Canvas canvas(500, 300, RGB(1, 2, 3));
        EXPECT_EQ(Draw(canvas, 0), 0);
        // Placed at ((500 - 377) / 2, (300 - 243) / 2).
        const int left = 61, top = 28;
        // Counted and checked once, so that a shifted picture gives one failure and not up to
        // 150000.
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 500; ++x) {
                const bool inside = x >= left && x < left + 377 && y >= top && y < top + 243;
                const COLORREF want = inside ? expected.color(x - left, y - top) : RGB(128, 128, 128);
                wrong += canvas.color(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Preview, FrameStretchedToItsPlaceWithBlackMarginsOnBothAxes)
{
    Project(40, 30, 6);
    struct Row {
        const char* name;
        CPoint origin;
        int shownWidth, shownHeight;
    };
    // On the 120 x 90 picture the first row leaves 20 columns on each side (20 + 80 + 20), the
    // second 15 rows above and below (15 + 60 + 15). The third is off centre, with 70 columns to
    // the right and 55 rows below.
    for (const Row& row :
         { Row { "margins left and right", { 20, 0 }, 80, 60 }, Row { "margins above and below", { 0, 15 }, 120, 60 },
           Row { "margins all round", { 10, 5 }, 40, 30 } }) {
        SCOPED_TRACE(row.name);
        dlg->m_ptImageOrigin = row.origin;
        dlg->m_iShownWidth = row.shownWidth;
        dlg->m_iShownHeight = row.shownHeight;
        Canvas canvas(120, 90, RGB(255, 255, 255));
        ASSERT_EQ(Draw(canvas, 2), 1);
        int wrong = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= row.origin.x && x < row.origin.x + row.shownWidth && y >= row.origin.y
                    && y < row.origin.y + row.shownHeight;
                // The source frame has one colour, so stretching cannot blend in another and every
                // inside pixel has to equal FrameColour(2), RGB(40, 190, 46), exactly.
                wrong += canvas.color(x, y) != (inside ? FrameColour(2) : RGB(0, 0, 0));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Preview, PositionsAtOrPastTheEndShowTheLastFrame)
{
    Project(40, 30, 6);
    for (LONG frame : { 0, 3, 5, 6, 50 }) {
        SCOPED_TRACE(frame);
        Canvas canvas(120, 90);
        ASSERT_EQ(Draw(canvas, frame), 1);
        // The frame lies at its own 40 x 30 size in the top-left corner, so (20, 15) is its
        // middle. Frames 6 and 50 are past the last index and have to show frame 5, RGB(70, 175,
        // 55).
        EXPECT_EQ(canvas.color(20, 15), FrameColour(std::min<LONG>(frame, 5)));
    }
}

// A stored 4 x 4 frame: header, palette (8 bits: entry 0 red, 1 blue) and
// rows, the first stored row red and the others blue, or a damaged variant.
std::vector<BYTE> StoredFrame(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB, DWORD headerSize = 40,
                              size_t cut = 0)
{
    // The size field takes headerSize, but 40 bytes are written whatever it says. With 4000 the
    // header claims to reach far beyond the sample.
    BITMAPINFOHEADER h { headerSize, width, height, 1, bits, compression, 0, 0, 0, 0, 0 };
    std::vector<BYTE> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            // Palette entries are stored blue, green, red, reserved, so entry 0 has its 255 in the
            // third byte and entry 1 in the first.
            const BYTE entry[4] = { BYTE(i == 1 ? 255 : 0), 0, BYTE(i == 0 ? 255 : 0), 0 };
            out.insert(out.end(), entry, entry + 4);
        }
    }
    const LONG rows = height < 0 ? -height : height;
    // Rows are padded to four bytes: 4 pixels take 12 bytes at 24 bits, 16 at 32 bits and 4 at 8
    // bits. A negative width counts as zero and gives no pixel bytes at all.
    const size_t stride = (size_t(width > 0 ? width : 0) * bits + 31) / 32 * 4;
    // At most four rows are written, so a height of 1000 stays in the header while the pixels end
    // after row 4.
    for (LONG y = 0; y < rows && y < 4; ++y)
        for (size_t x = 0; x < stride; ++x) {
            const bool red = y == 0;
            if (bits == 8)
                out.push_back(red ? 0 : 1);
            else
                out.push_back(BYTE((x % (bits / 8)) == (red ? 2u : 0u) ? 255 : 0));
        }
    // Cuts from the end. An 8-bit 4 x 4 frame has 40 + 1024 + 16 = 1080 bytes, so a cut of 1024
    // leaves 56, too few for the palette. The min keeps the subtraction from wrapping below zero.
    out.resize(out.size() - std::min(cut, out.size()));
    return out;
}

TEST_F(Preview, StoredFramesAreDrawnTheRightWayUpAndDamagedOnesNotAtAll)
{
    const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
    struct Row {
        const char* name;
        std::vector<BYTE> frame;
        int drawn;
        COLORREF top, bottom; // rows 0 and 3 of the picture when drawn
    };
    // The first stored row is red. A positive height makes it the bottom row of the picture, a
    // negative one the top row, which is why the expected colours swap.
    for (const Row& row : {
             Row { "bottom-up 24 bits", StoredFrame(4, 4, 24), 1, kBlue, kRed },
             Row { "top-down 24 bits", StoredFrame(4, -4, 24), 1, kRed, kBlue },
             Row { "bottom-up 32 bits", StoredFrame(4, 4, 32), 1, kBlue, kRed },
             Row { "top-down 8 bits", StoredFrame(4, -4, 8), 1, kRed, kBlue },
             Row { "pixels cut short", StoredFrame(4, 4, 24, BI_RGB, 40, 1), 0, 0, 0 },
             Row { "more rows than stored", StoredFrame(4, 1000, 24), 0, 0, 0 },
             Row { "palette missing", StoredFrame(4, 4, 8, BI_RGB, 40, 1024), 0, 0, 0 },
             Row { "negative width", StoredFrame(-4, 4, 24), 0, 0, 0 },
             Row { "header past the sample", StoredFrame(4, 4, 24, BI_RGB, 4000), 0, 0, 0 },
             Row { "compressed", StoredFrame(4, 4, 8, BI_RLE8), 0, 0, 0 },
             Row { "header cut", std::vector<BYTE>(20, 0), 0, 0, 0 },
         }) {
        SCOPED_TRACE(row.name);
        Project(4, 4, 1);
        // Project sets up the whole window, then its video track is exchanged for one holding only
        // the stored frame. Release gives back the reference that Project took with AddRef.
        dlg->m_pVideoEditStream->Release();
        auto* video = new CEditStream;
        video->AddRef();
        video->Append(new preview::CStoredFrame(row.frame));
        dlg->m_pVideoEditStream = video;
        Canvas canvas(120, 90, RGB(1, 2, 3));
        ASSERT_EQ(Draw(canvas, 0), row.drawn);
        if (row.drawn) {
            EXPECT_EQ(canvas.color(1, 0), row.top);
            EXPECT_EQ(canvas.color(1, 3), row.bottom);
        }
        // A new window for each row, so that nothing the last frame left in the playback state can
        // affect the next.
        Renew();
    }
}

TEST_F(Preview, OwnerDrawOfThePictureDrawsTheCurrentFrame)
{
    Project(40, 30, 6);
    // The draw message carries no frame number; the frame comes from this field.
    dlg->m_lCurrentFrame = 4;
    Canvas canvas(120, 90);
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_VIDEO_PICTURE;
    item.hwndItem = Item(IDC_VIDEO_PICTURE);
    item.hDC = canvas.dc;
    // Sent by hand with the canvas as its device context, so the result can be read back. (20, 15)
    // lies in the 40 x 30 frame and (100, 80) in the black margin.
    SendMessageA(dlg->GetSafeHwnd(), WM_DRAWITEM, IDC_VIDEO_PICTURE, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(canvas.color(20, 15), FrameColour(4));
    EXPECT_EQ(canvas.color(100, 80), RGB(0, 0, 0));
}

TEST_F(Preview, ClickMarksArePixelExactRedOverGreen)
{
    // The star around (20, 15): diagonals from (17, 12) to (23, 18) and
    // (17, 18) to (23, 12), the vertical (20, 11) to (20, 19), the
    // horizontal (16, 15) to (24, 15), end points excluded.
    std::string star;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, dy = y - 15;
            // Each diagonal has 7 pixels and each straight arm 9, all four sharing the centre,
            // which makes 7 + 7 + 9 + 9 - 3 = 29 marked pixels.
            const bool on = (dx == dy && dx >= -3 && dx <= 3) || (dx == -dy && dx >= -3 && dx <= 3)
                || (dx == 0 && dy >= -4 && dy <= 4) || (dy == 0 && dx >= -4 && dx <= 4);
            star += on ? '#' : '.';
        }
        star += '\n';
    }
    struct Row {
        const char* name;
        BYTE flags;
        int showLeft, showRight;
        COLORREF ink; // white: no star
    };
    const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kNone = RGB(255, 255, 255);
    // Red wins when both buttons are held and both marks are on. Green shows only where the left
    // mark is switched off or the left button is up.
    for (const Row& row : { Row { "both held", kCursorFirstDown | kCursorSecondDown, 1, 1, kRed },
                            Row { "right held", kCursorSecondDown, 1, 1, kGreen },
                            Row { "both held, left marks off", kCursorFirstDown | kCursorSecondDown, 0, 1, kGreen },
                            Row { "both held, right marks off", kCursorFirstDown | kCursorSecondDown, 1, 0, kRed },
                            Row { "left held, left marks off", kCursorFirstDown, 0, 1, kNone } }) {
        SCOPED_TRACE(row.name);
        preview::CCursorRecords* records = Project(40, 30, 2);
        // A record without pictures, so no icon covers the star. Frame 0 is RGB(20, 200, 40),
        // which differs from the pure green and red of the marks.
        records->Set(0, PlainRecord(row.flags, 20, 15, 0, 0));
        dlg->m_settings.m_showlbut = row.showLeft;
        dlg->m_settings.m_showrbut = row.showRight;
        Canvas canvas(40, 30);
        MoveWindow(Item(IDC_VIDEO_PICTURE), 0, 0, 40, 30, FALSE);
        ASSERT_EQ(Draw(canvas, 0), 1);
        if (row.ink == kNone) {
            EXPECT_EQ(canvas.picture(kRed).find('#'), std::string::npos);
            EXPECT_EQ(canvas.picture(kGreen).find('#'), std::string::npos);
        } else {
            EXPECT_EQ(canvas.picture(row.ink), star);
        }
        Renew();
    }
}

TEST_F(Preview, AKeySamplesIconStaysAtTheLastPositionUntilANewSample)
{
    preview::CCursorRecords* records = Project(40, 30, 4);
    // The cursor's point is (22, 14) but its picture's corner is (20, 12); the icon is expected at
    // the corner.
    records->Set(0, KeyRecord(0, 22, 14, 20, 12));
    // Frame 1 has no record; frame 2 moves the cursor without a new shape.
    records->Set(2, PlainRecord(0, 31, 6, 30, 5));
    struct Row {
        LONG frame;
        POINT icon;
    };
    // One window draws the four frames in order. Frame 2 brings only a position and takes its
    // shape from frame 0; frames 1 and 3 bring nothing and repeat what the frame before them
    // showed.
    for (const Row& row :
         { Row { 0, { 20, 12 } }, Row { 1, { 20, 12 } }, Row { 2, { 30, 5 } }, Row { 3, { 30, 5 } } }) {
        SCOPED_TRACE(row.frame);
        Canvas canvas(120, 90);
        ASSERT_EQ(Draw(canvas, row.frame), 1);
        // No frame of the project has the icon's pure blue, so the bounds are those of the icon
        // alone, right and bottom excluded: (20, 12, 24, 16) for frame 0.
        EXPECT_EQ(canvas.bounds(kIconColour), (RECT { row.icon.x, row.icon.y, row.icon.x + 4, row.icon.y + 4 }));
    }
}

TEST_F(Preview, ADamagedCursorRecordDrawsNoIcon)
{
    struct Row {
        const char* name;
        std::vector<BYTE> mask;
    };
    // Eight bytes are just what a sound 4 x 4 mask needs, 4 rows of 2 bytes, so only the header is
    // at fault in each row.
    const std::vector<BYTE> bits(8, 0);
    // The first header asks for 3750 x 30000 = 112500000 bytes and the second for 400 x 4 = 1600,
    // against the 8 stored. The third fits in size and differs only in its plane count.
    for (const Row& row : { Row { "30000 x 30000", preview::BitmapHeader(30000, 30000, 3750, 1, 1) },
                            Row { "lines past the bits", preview::BitmapHeader(4, 4, 400, 1, 1) },
                            Row { "two planes", preview::BitmapHeader(4, 4, 2, 2, 1) } }) {
        SCOPED_TRACE(row.name);
        preview::CCursorRecords* records = Project(40, 30, 2);
        CursorRecordHead head;
        head.imageX = 5, head.imageY = 5;
        records->Set(0, BuildCursorRecord(head, { row.mask, bits }));
        Canvas canvas(120, 90);
        ASSERT_EQ(Draw(canvas, 0), 1);
        // Frame 1 has no record of its own, so this draw also shows that nothing of the damaged
        // one was kept. An icon at (5, 5) would have covered the pixel (6, 6) tested next.
        ASSERT_EQ(Draw(canvas, 1), 1);
        EXPECT_EQ(canvas.color(6, 6), FrameColour(1));
        EXPECT_EQ(dlg->m_cursorPainter.Icon(), nullptr);
        Renew();
    }
}

TEST_F(Preview, TheSelectionIsHandedOverOnlyWithinItsRange)
{
    Project(40, 30, 60);
    // Shown at half size from (10, 6).
    dlg->m_ptImageOrigin = CPoint(10, 6);
    dlg->m_iShownWidth = 20;
    dlg->m_iShownHeight = 15;
    auto* shape = new CGraphicsOverlay;
    shape->SetPosition(8, 4);
    shape->SetSize(20, 10);
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(shape, 0, -1, FALSE));
    dlg->m_pSelectedOverlay = shape;
    struct Row {
        LONG start, count, frame;
        BOOL keep;
        bool handed;
    };
    // Start 2 with count 3 covers frames 2, 3 and 4, so 5 is already outside; a count of -1 runs
    // to the end. The last row is within the range, but keepSelection holds the handing over back.
    for (const Row& row :
         { Row { 2, 3, 1, FALSE, false }, Row { 2, 3, 2, FALSE, true }, Row { 2, 3, 4, FALSE, true },
           Row { 2, 3, 5, FALSE, false }, Row { 2, -1, 59, FALSE, true }, Row { 2, 3, 3, TRUE, false } }) {
        SCOPED_TRACE(testing::Message() << row.start << "+" << row.count << " at " << row.frame);
        dlg->m_lSelStartFrame = row.start;
        dlg->m_lSelFrameCount = row.count;
        // The rows share one window, so what it recorded is emptied before each draw.
        dlg->selections.clear();
        dlg->selectionClears = 0;
        Canvas canvas(120, 90);
        ASSERT_EQ(Draw(canvas, row.frame, row.keep), 1);
        // One clearing is expected for each draw, also when no selection follows and when
        // keepSelection is set.
        EXPECT_EQ(dlg->selectionClears, 1);
        ASSERT_EQ(dlg->selections.size(), row.handed ? 1u : 0u);
        if (!row.handed)
            continue;
        // Frame corners (8, 4), (28, 4), (8, 14), (28, 14) halved plus the
        // origin.
        const preview::SelectionSeen& seen = dlg->selections[0];
        // In the order top-left, top-right, bottom-left, bottom-right. The first is (8 / 2 + 10, 4
        // / 2 + 6) = (14, 8), the last (28 / 2 + 10, 14 / 2 + 6) = (24, 13).
        const POINT want[4] = { { 14, 8 }, { 24, 8 }, { 14, 13 }, { 24, 13 } };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(seen.corners[i].x, want[i].x) << i;
            EXPECT_EQ(seen.corners[i].y, want[i].y) << i;
        }
        EXPECT_EQ(seen.movable, shape->IsUserMovableAndSizable());
        EXPECT_FALSE(seen.hasPointer);
    }
    // Dropped while the shape is still on the track, so the teardown starts without a selection.
    dlg->m_pSelectedOverlay = nullptr;
}

TEST_F(Preview, ARedrawWithAFrameMovesThePositionAndTheSlider)
{
    Project(40, 30, 60, 3); // 333 ms a frame
    // Project leaves the frame time alone, so it is set here to match the rate of 3. Frame 7 is
    // then at 7 x 333 = 2331 ms, which the label shows as 0:02.
    dlg->m_iFrameMs = 333;
    SendMessageA(Item(IDC_POSITION_SLIDER), TBM_SETRANGEMAX, TRUE, 60);
    SendMessageA(dlg->GetSafeHwnd(), CRavloDlg::kRedrawFrame, 0, 7);
    EXPECT_EQ(dlg->m_lCurrentFrame, 7);
    EXPECT_EQ(SendMessageA(Item(IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0), 7);
    char label[16] = {};
    GetDlgItemTextA(dlg->GetSafeHwnd(), IDC_CURRENT_TIME, label, sizeof label);
    EXPECT_STREQ(label, "0:02");
    // -1 redraws where it is.
    SendMessageA(dlg->GetSafeHwnd(), CRavloDlg::kRedrawFrame, 1, -1);
    EXPECT_EQ(dlg->m_lCurrentFrame, 7);
    EXPECT_EQ(SendMessageA(Item(IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0), 7);
}

// A quiz of questions (points, whether the chosen answer is correct; -1
// points for a question left unanswered) on the track from `start`.
CQuizOverlay* AddQuiz(COverlayStream& track, LONG start, const std::vector<std::pair<LONG, int>>& questions)
{
    auto* quiz = new CQuizOverlay;
    for (auto [points, chosen] : questions) {
        // Answer 0 is the right one and answer 1 the wrong one; the second value of each pair is
        // the index chosen, with -1 for none.
        quiz->AddQuestion({ "q", points }, { { "right", 1 }, { "wrong", 0 } });
        quiz->GetChosenAnswers().push_back(chosen);
    }
    track.AddOverlay(quiz, start, 10, FALSE);
    return quiz;
}

TEST_F(Preview, QuizScoreInPerCentOverEveryQuiz)
{
    struct Row {
        const char* name;
        std::vector<std::vector<std::pair<LONG, int>>> quizzes; // (points, chosen answer index)
        LRESULT percent;
    };
    // Points won are divided by points possible over all quizzes, and the fraction is dropped: 1
    // of 3 gives 33, and 2 + 1 of 2 + 4 + 1 gives 42 from 42.86. Without points to win the score
    // is 0.
    for (const Row& row : {
             Row { "no quiz", {}, 0 },
             Row { "no points", { { { 0, 0 }, { 0, 0 } } }, 0 },
             Row { "one of three points", { { { 1, 0 }, { 2, 1 } } }, 33 },
             Row { "unanswered counts nothing", { { { 2, -1 }, { 2, 0 } } }, 50 },
             Row { "over two quizzes", { { { 2, 0 } }, { { 4, 1 }, { 1, 0 } } }, 42 },
         }) {
        SCOPED_TRACE(row.name);
        Project(40, 30, 60);
        // Raised by 10 before each quiz, so the quizzes start at 10, 20 and so on and, being 10
        // frames long, do not overlap.
        LONG start = 0;
        for (const auto& questions : row.quizzes)
            AddQuiz(*dlg->m_pOverlayTrack, start += 10, questions);
        EXPECT_EQ(SendMessageA(dlg->GetSafeHwnd(), CRavloDlg::kQuizScore, 0, 0), row.percent);
        Renew();
    }
}

TEST_F(Preview, QuizzesAreNumberedByStartAndTheLastIsTheFinalOne)
{
    Project(40, 30, 60);
    COverlayStream& track = *dlg->m_pOverlayTrack;
    // Added out of order, so numbers given by the order of adding would be wrong.
    CQuizOverlay* late = AddQuiz(track, 30, { { 1, 0 } });
    CQuizOverlay* early = AddQuiz(track, 5, { { 1, 0 } });
    CQuizOverlay* middle = AddQuiz(track, 12, { { 1, 0 } });
    // Set on a quiz that is not the last, so the update has to clear an old mark as well as set
    // the new one.
    early->SetIsFinalQuiz(TRUE);
    dlg->UpdateQuizOverlays();
    EXPECT_EQ(early->GetQuizIndex(), 0u);
    EXPECT_EQ(middle->GetQuizIndex(), 1u);
    EXPECT_EQ(late->GetQuizIndex(), 2u);
    EXPECT_FALSE(early->GetIsFinalQuiz());
    EXPECT_FALSE(middle->GetIsFinalQuiz());
    EXPECT_TRUE(late->GetIsFinalQuiz());
}

// A file that cannot be opened gives an empty vector, which the snapshot test takes as "nothing
// written".
std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian32(const BYTE* p)
{
    // Each high byte is widened before its shift; as a plain int, a first byte of 0x80 or more
    // would not fit after the shift by 24.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The picture size a file states, read from its own header: PNG's IHDR,
// the BMP info header, JPEG's start-of-frame marker. (0, 0) when unknown.
std::pair<int, int> ImageSize(const std::vector<BYTE>& b)
{
    // After the 8 signature bytes come a 4-byte length and the 4-byte chunk type, which puts the
    // width at 16 and the height at 20.
    if (b.size() > 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return { int(BigEndian32(&b[16])), int(BigEndian32(&b[20])) };
    if (b.size() > 26 && b[0] == 'B' && b[1] == 'M') {
        int32_t w, h;
        std::memcpy(&w, &b[18], 4);
        std::memcpy(&h, &b[22], 4);
        // A BMP stored from the top down has a negative height; the picture's size is its absolute
        // value.
        return { w, h < 0 ? -h : h };
    }
    if (b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Goes from segment to segment after the two opening bytes. The bound keeps the furthest
        // read, b[i + 8], inside the file.
        for (size_t i = 2; i + 9 < b.size();) {
            if (b[i] != 0xFF)
                return { 0, 0 };
            const BYTE marker = b[i + 1];
            const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
            if (marker >= 0xC0 && marker <= 0xC2)
                return { int(b[i + 7]) << 8 | b[i + 8], int(b[i + 5]) << 8 | b[i + 6] };
            // The length counts its own two bytes but not the two of the marker, hence the 2. Even
            // a length of 0 moves forward, so the loop ends.
            i += 2 + length;
        }
    }
    return { 0, 0 };
}

TEST_F(Preview, SnapshotsAreSavedByTheirExtensionWithTheAspectKept)
{
    Project(40, 30, 6);
    ScratchFolder folder("snapshots");
    struct Row {
        const char* file;
        int boxWidth, boxHeight;
        int written;
        std::pair<int, int> size;
    };
    // The 4:3 frame is fitted into the box: 20 x 20 is limited by its width and gives 20 x 15, 100
    // x 30 by its height and gives 40 x 30, and 80 x 90 enlarges it to 80 x 60. Case does not
    // matter in the extension, only the last one counts, and a folder that is not there is not
    // made.
    for (const Row& row : {
             Row { "a.png", 40, 30, 1, { 40, 30 } },
             Row { "b.PNG", 20, 20, 1, { 20, 15 } },
             Row { "c.bmp", 100, 30, 1, { 40, 30 } },
             Row { "d.jpg", 16, 16, 1, { 16, 12 } },
             Row { "e.JPEG", 80, 90, 1, { 80, 60 } },
             Row { "f.gif", 40, 30, 0, { 0, 0 } },
             Row { "g.png.txt", 40, 30, 0, { 0, 0 } },
             Row { "missing/h.png", 40, 30, 0, { 0, 0 } },
         }) {
        SCOPED_TRACE(row.file);
        const std::string path = folder.path() + "/" + row.file;
        EXPECT_EQ(dlg->RenderSnapshotImage(3, path.c_str(), row.boxWidth, row.boxHeight), row.written);
        const std::vector<BYTE> bytes = FileBytes(path);
        EXPECT_EQ(ImageSize(bytes), row.size);
        if (!row.written) {
            EXPECT_TRUE(bytes.empty());
        }
    }
}

TEST_F(Preview, ASnapshotShowsTheNearestKeyIconAtItsOwnRecordsPosition)
{
    preview::CCursorRecords* records = Project(40, 30, 6);
    records->Set(0, KeyRecord(0, 3, 3, 2, 2));
    // Gives a position and a held left button but no shape, so the snapshot has to combine it with
    // the icon of frame 0.
    records->Set(2, PlainRecord(kCursorFirstDown, 31, 6, 30, 5));
    // Frame 3 has no record: frame 2's is the one drawn.
    ScratchFolder folder("snapshot-cursor");
    const std::string path = folder.path() + "/cursor.bmp";
    ASSERT_EQ(dlg->RenderSnapshotImage(3, path.c_str(), 40, 30), 1);
    // Nothing of the cursor is kept by the snapshot.
    EXPECT_EQ(dlg->m_cursorPainter.Icon(), nullptr);

    const std::vector<BYTE> bmp = FileBytes(path);
    ASSERT_EQ(ImageSize(bmp), (std::pair<int, int>(40, 30)));
    uint32_t offset;
    uint16_t bits;
    // In a BMP, byte 10 holds where the pixels begin and byte 28 the bits per pixel. Both are read
    // from the file, so the check works for 24 and 32 bits.
    std::memcpy(&offset, &bmp[10], 4);
    std::memcpy(&bits, &bmp[28], 2);
    const int bytesPerPixel = bits / 8, stride = (40 * bytesPerPixel + 3) / 4 * 4;
    auto at = [&](int x, int y) {
        // The rows are stored from the bottom up, so picture row y is stored row 29 - y.
        const BYTE* p = &bmp[offset + size_t(29 - y) * stride + size_t(x) * bytesPerPixel];
        return RGB(p[2], p[1], p[0]);
    };
    // The icon covers (30, 5) to (33, 8) and hides the centre of the click mark at (31, 6); the
    // mark's left arm still shows, out to x = 27. At (2, 2), where frame 0 had the icon, only the
    // frame's colour may be left.
    EXPECT_EQ(at(31, 6), kIconColour);
    EXPECT_EQ(at(2, 2), FrameColour(3));
    // The red mark of the held left button, left of the icon.
    EXPECT_EQ(at(27, 6), RGB(255, 0, 0));
}

} // namespace
