// The Selection menu's commands and the insertions on a small recorded
// project: Delete (a still image that is the whole video closes the
// project), End at Current Frame, the rotations, Original Size, dropped
// picture and AVI files (the clip's copy, its name, a collision, a sound
// that does not fit), Save Video Object as AVI (never over the clip's own
// file) and the still image the catalogue inserts.
#include "EditingProject.h"

#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace editing_test;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesWith(const std::string& folder, const std::string& part)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name).find(part) != std::string::npos)
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A 40 x 20 24-bit bitmap file.
void WriteBitmap(const std::string& path)
{
    const int width = 40, height = 20, stride = width * 3;
    BITMAPFILEHEADER file {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + stride * height;
    BITMAPINFOHEADER info { sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    const std::string pixels(size_t(stride) * height, '\x40');
    out.write(pixels.data(), std::streamsize(pixels.size()));
}

class Selection : public Editing {
protected:
    // A clip of 20 frames with the project's sound or another, in a folder
    // of its own.
    std::string ClipFile(const std::string& name, WORD channels = 2, DWORD rate = kSoundRate)
    {
        ::mkdir((Folder() + "in").c_str(), 0700);
        const std::string path = Folder() + "in/" + name;
        WriteClip(path, 20, channels, rate);
        return path;
    }
    CPoint PictureScreenPoint(int x, int y)
    {
        POINT point { x, y };
        ::ClientToScreen(::GetDlgItem(dlg->GetSafeHwnd(), IDC_VIDEO_PICTURE), &point);
        return point;
    }
};

} // namespace

TEST_F(Selection, AStillImageIntoNoProjectMakesOneAndDeletingItClosesIt)
{
    dlg->m_settings.m_bAudioOn = 1;
    dlg->m_settings.m_audiochannels = 1;
    dlg->m_settings.m_iAudioSamplesItem = kSoundRate;
    dlg->m_strMediaFolder = Folder().c_str();
    // No frame at all inserts nothing.
    EXPECT_FALSE(dlg->InsertStillImage(0, 0, "", RGB(0, 0, 0), RGB(255, 255, 255), "Arial", 12, "x", 0, 0, 0));
    EXPECT_EQ(dlg->m_pVideoEditStream, nullptr);

    ASSERT_TRUE(dlg->InsertStillImage(0, 20, "", RGB(0, 0, 200), RGB(255, 255, 255), "Arial", 12, "Hello", 1, 0, 0));
    ASSERT_NE(dlg->m_pVideoEditStream, nullptr);
    EXPECT_EQ(VideoLength(), 20);
    EXPECT_EQ(CursorLength(), 20);
    EXPECT_EQ(SoundFrames(), 20);
    EXPECT_TRUE(dlg->m_pVideoEditStream->HasBeginMarker());
    EXPECT_TRUE(dlg->m_pVideoEditStream->HasEndMarker());
    auto* still = dynamic_cast<CSolidBackgroundStream*>(dlg->m_pSelectedStream);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->GetColor(), RGB(0, 0, 200));
    ASSERT_EQ(still->GetOwnedOverlayCount(), 1);
    auto* text = dynamic_cast<IOverlay*>(still->GetOwnedOverlay(0));
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_TRUE(text->GetBold());
    const COverlayStream::OverlayList* shown = dlg->m_pOverlayTrack->GetOverlaysAtFrame(19);
    ASSERT_TRUE(shown && shown->size() == 1 && shown->front() == text);

    // The image is the whole video: deleting it closes the project.
    dlg->m_lCurrentFrame = 7;
    Command(CRavloDlg::kDeleteSelectionCommand);
    EXPECT_EQ(dlg->m_pVideoEditStream, nullptr);
    EXPECT_EQ(dlg->m_pOverlayTrack, nullptr);
    EXPECT_EQ(dlg->m_pSelectedStream, nullptr);
    EXPECT_EQ(dlg->m_lCurrentFrame, 0);
}

TEST_F(Selection, DeleteAndEndAtCurrentFrame)
{
    OpenProject(true);
    // An overlay ends at the current frame.
    CBitmapOverlay* overlay = AddOverlay(10, 10, 30, 20, 5, -1);
    dlg->SelectOverlay(overlay, 5, -1);
    dlg->m_lCurrentFrame = 12;
    Command(CRavloDlg::kEndAtCurrentFrameCommand);
    LONG begin = 0, count = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count);
    EXPECT_EQ(begin, 5);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(dlg->m_lSelFrameCount, 8);
    // Before its first frame nothing changes.
    dlg->m_lCurrentFrame = 2;
    Command(CRavloDlg::kEndAtCurrentFrameCommand);
    dlg->m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count);
    EXPECT_EQ(count, 8);

    // A still image of 10 frames at 20 ends after frame 23: 6 frames go from
    // video, cursor and sound alike.
    CSolidBackgroundStream* still = AddStill(20, 10);
    const LONG video = VideoLength(), cursor = CursorLength(), sound = SoundFrames();
    dlg->SelectStream(still, 20, 10);
    dlg->m_lCurrentFrame = 23;
    Command(CRavloDlg::kEndAtCurrentFrameCommand);
    EXPECT_EQ(VideoLength(), video - 6);
    EXPECT_EQ(CursorLength(), cursor - 6);
    EXPECT_EQ(SoundFrames(), sound - 6);
    EXPECT_EQ(dlg->m_pSelectedStream, nullptr);

    // Delete outside the selection's frames does nothing; inside it removes
    // the overlay.
    dlg->SelectOverlay(overlay, 5, 8);
    dlg->m_lCurrentFrame = 30;
    Command(CRavloDlg::kDeleteSelectionCommand);
    EXPECT_TRUE(dlg->m_pOverlayTrack->GetOverlaySet().contains(overlay));
    dlg->m_lCurrentFrame = 6;
    Command(CRavloDlg::kDeleteSelectionCommand);
    EXPECT_FALSE(dlg->m_pOverlayTrack->GetOverlaySet().contains(overlay));
    EXPECT_EQ(dlg->m_pSelectedOverlay, nullptr);
}

TEST_F(Selection, RotationsFollowTheTablesForTheTurnableStylesOnly)
{
    OpenProject(false);
    auto* callout = new CGraphicsOverlay(&GetGlobalPOM());
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(callout, 0, -1, FALSE));
    const int clockwise[8] = { 6, 5, 4, 7, 1, 3, 2, 0 };
    const int anti[8] = { 7, 4, 6, 5, 2, 1, 0, 3 };
    for (int style : { 7, 8, 12, 13, 14, 3 }) {
        callout->SetGraphicStyle(style);
        for (int orientation = 0; orientation < 8; ++orientation) {
            dlg->SelectOverlay(callout, 0, -1);
            callout->SetOrientation(orientation);
            Command(CRavloDlg::kRotateClockwiseCommand);
            EXPECT_EQ(callout->GetOrientation(), style == 3 ? orientation : clockwise[orientation]) << style;
            callout->SetOrientation(orientation);
            Command(CRavloDlg::kRotateAntiClockwiseCommand);
            EXPECT_EQ(callout->GetOrientation(), style == 3 ? orientation : anti[orientation]) << style;
        }
    }
}

TEST_F(Selection, OriginalSizeKeepsTheOverlayInTheFrame)
{
    OpenProject(false);
    const std::string picture = Folder() + "shot.BMP";
    WriteBitmap(picture);
    auto* image = new CBitmapOverlay(&GetGlobalPOM());
    ASSERT_TRUE(image->LoadImage(picture.c_str()));
    IOverlay* base = image;
    ASSERT_TRUE(dlg->m_pOverlayTrack->AddOverlay(image, 0, -1, FALSE));
    base->SetPosition(-20, -5);
    base->SetSize(7, 9);
    dlg->SelectOverlay(image, 0, -1);
    Command(CRavloDlg::kOriginalSizeCommand);
    EXPECT_EQ(Rect(image).left, 0);
    EXPECT_EQ(Rect(image).top, 0);
    EXPECT_EQ(Rect(image).right, 40);
    EXPECT_EQ(Rect(image).bottom, 20);
}

TEST_F(Selection, DroppedFiles)
{
    OpenProject(true);
    const std::string picture = Folder() + "in-shot.BMP";
    WriteBitmap(picture);
    const std::string clip = ClipFile("take.avi");
    const std::string mono = ClipFile("mono.avi", 1, 11025);
    WriteBitmap(Folder() + "nodot");
    const std::string prefix = "Demo_camclip_";

    // Refused: no dot, an unknown kind; nothing changes.
    for (const std::string& refused : { Folder() + "nodot", Folder() + "rec.txt" })
        EXPECT_FALSE(dlg->InsertMediaFile(refused.c_str(), PictureScreenPoint(10, 10))) << refused;
    EXPECT_TRUE(dlg->m_pOverlayTrack->GetOverlaySet().empty());

    // A picture in capitals: 200 pixels wide with its proportion, moved to
    // end 10 pixels inside the frame, at the current frame to the end.
    dlg->m_lCurrentFrame = 4;
    ASSERT_TRUE(dlg->InsertMediaFile(picture.c_str(), PictureScreenPoint(3, 50)));
    IOverlay* image = dlg->m_pSelectedOverlay;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Rect(image).right - Rect(image).left, 200);
    EXPECT_EQ(Rect(image).bottom - Rect(image).top, 100);
    EXPECT_EQ(Rect(image).right, kWidth - 10);
    EXPECT_EQ(Rect(image).bottom, kHeight - 10);
    EXPECT_EQ(dlg->m_lSelStartFrame, 4);
    EXPECT_EQ(dlg->m_lSelFrameCount, -1);

    // An AVI is copied under the project's name, numbered by the clock; a
    // name taken already moves on to the next number. The copy is a new
    // media file of the project, its sound a layer.
    const DWORD tick = ::GetTickCount();
    std::ofstream(Folder() + prefix + std::to_string(tick) + ".avi") << "taken";
    const size_t layers = dlg->m_pAudioLayers->GetLayers().size();
    ASSERT_TRUE(dlg->InsertMediaFile(clip.c_str(), PictureScreenPoint(20, 20)));
    const std::string copy = Folder() + prefix + std::to_string(tick + 1) + ".avi";
    EXPECT_EQ(ReadAll(copy), ReadAll(clip));
    ASSERT_EQ(dlg->m_newMediaFiles.GetSize(), 1);
    EXPECT_EQ(std::string(dlg->m_newMediaFiles[0]), copy);
    ASSERT_NE(dlg->m_pSelectedOverlay, nullptr);
    EXPECT_TRUE(dlg->m_pSelectedOverlay->IsVideoClip());
    EXPECT_EQ(dlg->m_pAudioLayers->GetLayers().size(), layers + 1);
    EXPECT_EQ(Rect(dlg->m_pSelectedOverlay).right - Rect(dlg->m_pSelectedOverlay).left, 200);

    // A clip whose sound is not the project's: message 337, no copy left.
    dlg->shown.clear();
    const size_t copies = FilesWith(Folder(), prefix).size();
    EXPECT_FALSE(dlg->InsertMediaFile(mono.c_str(), PictureScreenPoint(20, 20)));
    EXPECT_TRUE(Shown("22050 Hz, Stereo")) << (dlg->shown.empty() ? "" : dlg->shown.back());
    EXPECT_EQ(FilesWith(Folder(), prefix).size(), copies);
    EXPECT_EQ(dlg->m_newMediaFiles.GetSize(), 1);
}

TEST_F(Selection, SaveVideoObjectNeverOverTheClipsOwnFile)
{
    OpenProject(false);
    const std::string clip = ClipFile("take.avi");
    ASSERT_TRUE(dlg->InsertMediaFile(clip.c_str(), PictureScreenPoint(20, 20)));
    const std::string own = dlg->m_newMediaFiles[0].GetString();
    const std::string bytes = ReadAll(own);

    // Its own file (by another name of the same folder): refused, intact.
    dlg->saveTarget = (Folder() + "./" + own.substr(own.rfind('/') + 1)).c_str();
    dlg->shown.clear();
    Command(CRavloDlg::kSaveVideoObjectCommand);
    EXPECT_FALSE(dlg->shown.empty());
    EXPECT_EQ(ReadAll(own), bytes);

    // Elsewhere: the same bytes, over a file that was there.
    const std::string target = Folder() + "saved.avi";
    std::ofstream(target) << "old";
    dlg->saveTarget = target.c_str();
    dlg->shown.clear();
    Command(CRavloDlg::kSaveVideoObjectCommand);
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(ReadAll(target), bytes);
    EXPECT_TRUE(FilesWith(Folder(), ".videoobject-").empty());
}

TEST_F(Selection, AWebcamTakeGoesInAsAClipWithItsSound)
{
    OpenProject(true);
    const std::string take = ClipFile("webcam_take.avi");
    dlg->m_rcWebcamInFrame = { 12, 8, 48, 36 };
    dlg->m_lCurrentFrame = 6;
    const size_t layers = dlg->m_pAudioLayers->GetLayers().size();
    ASSERT_TRUE(dlg->InsertWebcamClip(take.c_str()));
    IOverlay* clip = dlg->m_pSelectedOverlay;
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsVideoClip());
    EXPECT_EQ(Rect(clip).left, 12);
    EXPECT_EQ(Rect(clip).top, 8);
    EXPECT_EQ(Rect(clip).right, 60);
    EXPECT_EQ(Rect(clip).bottom, 44);
    LONG begin = 0, count = 0;
    dlg->m_pOverlayTrack->GetOverlayFrameRange(clip, &begin, &count);
    EXPECT_EQ(begin, 6);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(dlg->m_pAudioLayers->GetLayers().size(), layers + 1);
    ASSERT_EQ(dlg->m_newMediaFiles.GetSize(), 1);
    EXPECT_EQ(std::string(dlg->m_newMediaFiles[0]), take);
}
