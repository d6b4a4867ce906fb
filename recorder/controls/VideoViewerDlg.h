// The video viewer that shows an exported movie: a modal dialog with the
// movie's pictures at a given size, its sound, Play, Pause and Stop and a
// position slider. The file is decoded with FFmpeg; pictures are drawn with
// the GDI, sound goes to the wave output device (the wave mapper), and the
// position follows the clock of the window system's timers.
//
// The same dialog serves under either player's name (the caption); whether
// the player can be made for a file is CanCreatePlayerControl: the file
// opens and its pictures have a decoder.
#pragma once

#include <afxwin.h>
#include <mmsystem.h>

#include <memory>
#include <string>
#include <vector>

class CVideoViewerDlg : public CDialog {
public:
    enum { kPlayId = 1001, kPauseId = 1002, kStopId = 1003, kSliderId = 1004, kPictureTimer = 1 };

    // Opens the file; the pictures are shown at width x height.
    CVideoViewerDlg(LPCSTR path, int width, int height, LPCSTR caption, CWnd* parent = nullptr);
    ~CVideoViewerDlg() override;

    BOOL CanCreatePlayerControl() const;
    INT_PTR DoModal() override;

    // Playback, as the buttons and the slider drive it.
    void Play();
    void Pause();
    void Stop();
    void SeekToFrame(LONG frame);
    LONG GetFrameCount() const;
    LONG GetCurrentFrame() const { return m_frame; }
    bool IsPlaying() const { return m_playing; }
    // The picture shown: width x height, 24-bit rows bottom-up, padded.
    const std::vector<BYTE>& ShownPicture() const { return m_picture; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class CMovieFile;

    void ShowFrame(LONG frame);
    void PaintPicture(HDC dc);
    void OnTick();
    void OpenSound();
    void CloseSound();
    void StartSound();
    std::vector<BYTE> Template() const;

    std::unique_ptr<CMovieFile> m_movie;
    std::string m_caption;
    int m_width, m_height;
    std::vector<BYTE> m_template;
    std::vector<BYTE> m_picture;
    LONG m_frame = 0;
    bool m_playing = false;
    // Playback position: the time of m_startFrame and when it was shown.
    LONG m_startFrame = 0;
    ULONGLONG m_startTick = 0;
    HWAVEOUT m_waveOut = nullptr;
    WAVEHDR m_waveHeader {};
    bool m_headerPrepared = false;
};
