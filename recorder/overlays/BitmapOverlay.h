// The image overlay: a raster picture (BMP, JPEG, GIF, PNG), a placeable
// Windows metafile or an enhanced metafile laid over the video, each with an
// optional line of text centred on it; without a picture it is a text label.
// It draws itself with fades and transparency, writes itself into SWF movies
// as a bitmap shown by a shape, stores itself in the project and clones
// itself.
#pragma once

#include "recorder/overlays/Overlay.h"

#include <gdiplus.h>

#include <functional>
#include <memory>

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

class CBitmapOverlay : public IOverlay {
    ORMET_TYPE(CBitmapOverlay)

    CBitmapOverlay();
    explicit CBitmapOverlay(CPOM* pom);
    ~CBitmapOverlay() override;

    void SetFadeInOut(BOOL fade) override { m_bFadeInOut = fade ? 1 : 0; }
    BOOL GetFadeInOut() override { return m_bFadeInOut; }
    void SetTransparencyPercent(LONG percent) override;
    LONG GetTransparencyPercent() override { return m_lTransparencyPercent; }
    void SetGrayOutBackground(BOOL grayOut) override { m_bGrayOutBackground = grayOut ? 1 : 0; }
    BOOL GetGrayOutBackground() override { return m_bGrayOutBackground; }

    void SetPosition(LONG x, LONG y) override { m_iXpos = x, m_iYpos = y; }
    void GetPosition(LONG& x, LONG& y) override { x = m_iXpos, y = m_iYpos; }
    void SetSize(LONG width, LONG height) override { m_iWidth = width, m_iHeight = height; }
    void GetSize(LONG& width, LONG& height) override { width = m_iWidth, height = m_iHeight; }
    void ResetSize() override { SetSize(m_iDefaultWidth, m_iDefaultHeight); }
    RECT GetRect() override { return RECT { m_iXpos, m_iYpos, m_iXpos + m_iWidth, m_iYpos + m_iHeight }; }
    double GetAspectRatio() override;

    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override;

    BOOL CanHoldText() override { return TRUE; }
    void SetFont(const char* name, LONG size) override;
    void SetFontStyle(BOOL bold, BOOL italic, BOOL underline) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetText(const char* text) override;
    CString GetFontName() override { return m_fontName; }
    BOOL GetBold() override { return m_bBold; }
    BOOL GetItalic() override { return m_bItalic; }
    BOOL GetUnderline() override { return m_bUnderline; }
    LONG GetFontSize() override { return m_iFontSize; }
    COLORREF GetFontColor() override { return m_fontColor; }
    CString GetText() override { return m_textString; }

    CSolidBackgroundStream* GetOwningSolidBackgroundStream() override { return m_pOwningStream; }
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
    void GetDefaultSize(LONG& width, LONG& height) const { width = m_iDefaultWidth, height = m_iDefaultHeight; }
    bool HasRasterPicture() const { return m_picture != nullptr; }
    bool HasWindowsMetafile() const { return m_wmf != nullptr; }
    bool HasEnhancedMetafile() const { return m_emf != nullptr; }

private:
    void FreePicture();
    BOOL LoadPicture(const char* path, bool setDefaultSize);
    // Draws the picture (no text) into `dc` over (x, y, width, height).
    void DrawPicture(HDC dc, int x, int y, int width, int height);
    void PlayWmf(HDC dc, int x, int y, int width, int height);
    void DrawText(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect, BYTE alpha);
    void DrawTextOn(HDC dc, int x, int y, int width, int height, BYTE alpha, Gdiplus::SmoothingMode mode);

    CString m_imageFile;
    HBITMAP m_picture { nullptr };
    RECT m_imageRect {};
    HMETAFILE m_wmf { nullptr };
    HENHMETAFILE m_emf { nullptr };
    RECT m_metafileBounds {};
    LONG m_iXpos { 0 }, m_iYpos { 0 };
    LONG m_iWidth { 0 }, m_iHeight { 0 };
    LONG m_iDefaultWidth { 0 }, m_iDefaultHeight { 0 };
    LONG m_bFadeInOut { 0 };
    LONG m_lTransparencyPercent { 0 };
    LONG m_bGrayOutBackground { 0 };
    std::unique_ptr<Gdiplus::Font> m_font;
    CString m_fontName { "Arial" };
    LONG m_bBold { 0 }, m_bItalic { 0 }, m_bUnderline { 0 };
    LONG m_iFontSize { 18 };
    COLORREF m_fontColor { 0 };
    CString m_textString;
};
