// What the multimedia catalogue asks of the main window for its "Insert":
// the recording's rate and end, the frame shown, and the insertion of a
// still image. The main window hands the catalogue its implementation.
#pragma once

#include <afxwin.h>

class IStillImageInserter {
public:
    virtual ~IStillImageInserter() = default;
    // Frames a second of the recording's video; 0 without one.
    virtual LONG VideoRate() = 0;
    virtual LONG VideoEnd() = 0;
    virtual LONG CurrentFrame() = 0;
    // A still image of `frames` frames at `position`: the picture (none
    // when the path is empty) on the background colour, with the text.
    virtual BOOL InsertStillImage(LONG position, LONG frames, const CString& picturePath, COLORREF background,
                                  COLORREF fontColour, const CString& fontName, LONG fontSize, const CString& text,
                                  BOOL bold, BOOL italic, BOOL underline)
        = 0;
};
