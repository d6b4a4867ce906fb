// A still image into no project: one whose sound cannot be made as long as
// the image begins no project at all.
#include "RecordingHarness.h"

#include <gtest/gtest.h>

TEST(MediaInsert, AStillImageTooLongForItsSoundBeginsNoProject)
{
    harness::ProfileApp app { "LintavoMediaInsertTests" };
    harness::TestRavloDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    window.m_settings.m_bAudioOn = 1;
    window.m_settings.m_audiochannels = 1;
    window.m_settings.m_iAudioSamplesItem = 22050;
    window.m_iFrameWidth = 32;
    window.m_iFrameHeight = 16;
    // The longest count of frames the catalogue hands over: more samples of
    // silence than a sound can hold.
    EXPECT_FALSE(window.InsertStillImage(0, 0x7FFFFFFF, "", RGB(0, 0, 0), RGB(255, 255, 255), "Arial", 12, "x", FALSE,
                                         FALSE, FALSE));
    EXPECT_EQ(window.m_pVideoEditStream, nullptr);
    EXPECT_EQ(window.m_pCursorEditStream, nullptr);
    EXPECT_EQ(window.m_pOverlayTrack, nullptr);
    EXPECT_EQ(window.m_pAudioLayers, nullptr);
    window.DestroyWindow();
}
