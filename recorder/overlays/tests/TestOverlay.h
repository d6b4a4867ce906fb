// A concrete overlay for the tests: a rectangle of one colour that records
// how it was asked to draw, with switches for the kinds the track treats
// apart (video clip, clip with sound, callout drawn in steps, failing draw).
#pragma once

#include "recorder/overlays/OverlayStream.h"

#include <algorithm>
#include <vector>

// Most setters only fill members that the getters return. Draw also logs its arguments in draws,
// and the public switches are set directly by a test.
class CTestOverlay : public IOverlay {
    ORMET_TYPE(CTestOverlay)

    CTestOverlay() = default;
    explicit CTestOverlay(CPOM* pom) { JoinProjectManager(*this, pom); }

    void SetFadeInOut(BOOL fade) override { m_fade = fade; }
    BOOL GetFadeInOut() override { return m_fade; }
    // Values outside the range are clamped: 130 becomes 100 and -5 becomes 0.
    void SetTransparencyPercent(LONG percent) override { m_transparency = std::clamp<LONG>(percent, 0, 100); }
    LONG GetTransparencyPercent() override { return m_transparency; }
    void SetGrayOutBackground(BOOL grayOut) override { m_grayOut = grayOut; }
    BOOL GetGrayOutBackground() override { return m_grayOut; }
    void SetPosition(LONG x, LONG y) override { m_x = x, m_y = y; }
    void GetPosition(LONG& x, LONG& y) override { x = m_x, y = m_y; }
    void SetSize(LONG width, LONG height) override { m_width = width, m_height = height; }
    void GetSize(LONG& width, LONG& height) override { width = m_width, height = m_height; }
    void ResetSize() override { SetSize(10, 10); }
    RECT GetRect() override { return { m_x, m_y, m_x + m_width, m_y + m_height }; }
    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override
    {
        // Logged before anything can fail, so a draw refused through failDraw still shows up in
        // draws.
        draws.push_back({ alpha, frameOffset });
        if (failDraw)
            return FALSE;
        CDC source;
        CBitmap bitmap;
        if (!source.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, m_width, m_height))
            return FALSE;
        // The old bitmap is selected back before the function ends, because GDI does not delete a
        // bitmap that is still selected into a device context.
        CBitmap* old = source.SelectObject(&bitmap);
        source.FillSolidRect(0, 0, m_width, m_height, color);
        // One constant alpha for the whole rectangle and none per pixel: 255 covers the target
        // with color, 0 leaves it as it was.
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, alpha, 0 };
        dc->AlphaBlend(m_x, m_y, m_width, m_height, &source, 0, 0, m_width, m_height, blend);
        source.SelectObject(old);
        return TRUE;
    }
    // Hands out the pointer as the test set it; no reference is taken here.
    IMediaStream* GetAudioStream() override { return audio; }
    BOOL CanHoldText() override { return TRUE; }
    void SetFont(const char* name, LONG size) override { m_font = name, m_fontSize = size; }
    void SetFontStyle(BOOL, BOOL, BOOL) override { }
    void SetFontColor(COLORREF) override { }
    void SetText(const char* text) override { m_text = text; }
    CString GetFontName() override { return m_font; }
    BOOL GetBold() override { return FALSE; }
    BOOL GetItalic() override { return FALSE; }
    BOOL GetUnderline() override { return FALSE; }
    LONG GetFontSize() override { return m_fontSize; }
    COLORREF GetFontColor() override { return 0; }
    CString GetText() override { return m_text; }
    CSolidBackgroundStream* GetOwningSolidBackgroundStream() override { return m_pOwningStream; }
    std::set<CString> GetSourceFileNames() override
    {
        // Without a file the set is empty, rather than holding one empty name.
        if (file.IsEmpty())
            return {};
        return { file };
    }
    BOOL IsVideoClip() override { return videoClip; }
    LONG GetDrawingStepCount() override { return steps; }
    CTestOverlay* Clone() override
    {
        // The copy is made with this overlay's manager. It is returned without a reference taken
        // here, so the caller has to take one.
        auto* copy = new CTestOverlay(GetPOM());
        CopyBaseTo(*copy);
        // The log, failDraw, steps and audio are not among the members assigned here, so a test
        // that needs them on a clone sets them there.
        copy->m_fade = m_fade, copy->m_grayOut = m_grayOut, copy->videoClip = videoClip, copy->file = file,
        copy->tag = tag;
        copy->SetPosition(m_x, m_y), copy->SetSize(m_width, m_height), copy->color = color;
        return copy;
    }
    bool Save(CStorage* storage, bool saveReferenced) override
    {
        // A null storage is refused before the base class is called, and a failing base ends the
        // save before the fields of this class are written.
        if (!storage || !IOverlay::Save(storage, saveReferenced))
            return false;
        storage->Save("fade", m_fade);
        storage->Save("tag", tag.GetString());
        return true;
    }
    bool Load(CStorage* storage) override
    {
        if (!storage)
            return false;
        // The keys must match those in Save. Of this class's own members only the fade flag and
        // the tag are stored.
        storage->Load("fade", m_fade);
        storage->Load("tag", tag);
        return IOverlay::Load(storage);
    }

    struct DrawCall {
        BYTE alpha;
        LONG offset;
    };
    std::vector<DrawCall> draws;
    bool failDraw = false;
    BOOL videoClip = FALSE;
    LONG steps = 0;
    IMediaStream* audio = nullptr;
    COLORREF color = RGB(255, 255, 255);
    CString file;
    CString tag;

private:
    LONG m_fade = FALSE, m_grayOut = FALSE, m_transparency = 0;
    // The default size is the one ResetSize goes back to.
    LONG m_x = 0, m_y = 0, m_width = 10, m_height = 10;
    CString m_font, m_text;
    LONG m_fontSize = 0;
};

// A factory and object manager that know the stored classes of these tests.
struct OverlayProject {
    // The classes are registered before a test can load anything through pom.
    OverlayProject()
    {
        factory.RegisterType<CTestOverlay>("");
        factory.RegisterType<COverlayStream>("");
        factory.RegisterType<CActionGotoMarker>("");
        factory.RegisterType<CActionPause>("");
        factory.RegisterType<CActionPlay>("");
        factory.RegisterType<CActionOpenURL>("");
        factory.RegisterType<CActionEmail>("");
    }
    CFactory factory;
    // Declared after factory because it takes its address; members are destroyed in reverse order,
    // so the manager goes first.
    CPOM pom { &factory };
};
