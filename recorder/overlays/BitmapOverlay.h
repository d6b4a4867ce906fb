// The image overlay: a raster picture (BMP, JPEG, GIF, PNG), a placeable
// Windows metafile or an enhanced metafile laid over the video, each with an
// optional line of text centred on it; without a picture it is a text label.
// It draws itself with fades and transparency, writes itself into SWF movies
// as a bitmap shown by a shape, stores itself in the project and clones
// itself.
#pragma once

#include "recorder/overlays/PlacedOverlay.h"

#include <gdiplus.h>

#include <functional>

// What the image file dialog answered.
enum class ImageBrowseResult { Chosen, Cancelled, Unavailable };

// Asks the user for an image file, starting at `initialFile`, offering the
// files of `filter`; on Chosen, `chosen` holds the full path. Every image
// file question of the overlays goes through here; SetImageFileBrowser
// installs the dialog that answers it (and answers the one it replaced).
// With none installed the answer is Unavailable.
using ImageFileBrowser = std::function<ImageBrowseResult(const char* initialFile, const char* filter, CString& chosen)>;
ImageFileBrowser SetImageFileBrowser(ImageFileBrowser browser);
ImageBrowseResult BrowseForImageFile(const char* initialFile, const char* filter, CString& chosen);

class CBitmapOverlay : public CPlacedOverlay {
    ORMET_TYPE(CBitmapOverlay)

    CBitmapOverlay();
    explicit CBitmapOverlay(CPOM* pom);
    ~CBitmapOverlay() override;

    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override;

    std::set<CString> GetSourceFileNames() override { return {}; }
    IOverlay* Clone() override;
    int WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG step) override;

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    // Resets the overlay, then loads the picture; an empty path makes a
    // text-only overlay. A metafile that cannot be read still succeeds,
    // without a picture; a raster picture that cannot be read fails.
    virtual BOOL LoadImage(const char* path);
    // Frees every resource and returns every field but the default size to
    // its initial value.
    virtual void Reset();
    // Changes only the picture: position, size, switches and text stay.
    virtual BOOL ReplaceImage(const char* path);
    virtual CString GetImageFile() { return m_imageFile; }

    // What the overlay holds, for the editor's dialogs.
    RECT GetImageRect() const { return m_imageRect; }
    bool HasRasterPicture() const { return m_picture != nullptr; }
    bool HasWindowsMetafile() const { return m_wmf != nullptr; }
    bool HasEnhancedMetafile() const { return m_emf != nullptr; }

private:
    void FreePicture();
    BOOL LoadPicture(const char* path, bool setDefaultSize);
    // Draws the picture (no text) into `dc` over (x, y, width, height).
    void DrawPicture(HDC dc, int x, int y, int width, int height);
    void PlayWmf(HDC dc, int x, int y, int width, int height);

    CString m_imageFile;
    HBITMAP m_picture { nullptr };
    RECT m_imageRect {};
    HMETAFILE m_wmf { nullptr };
    HENHMETAFILE m_emf { nullptr };
    RECT m_metafileBounds {};
};
