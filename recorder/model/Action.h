// The interactive actions of overlays: pause or play the movie, jump to a
// marker, seek, open a web address or write an e-mail. Each action is a
// project object stored by class name. In the editor's preview an action runs
// itself (Execute) by posting messages to the main window; in an SWF movie it
// writes itself as ActionScript (EmitFlashActions) that calls the player
// functions the movie defines on the parent clip: getMarkerTime, seekToTime,
// playbackPosChanged, the stream object ns and the flags isPlaying and
// bIsPausedAtKeyFrame.
//
// An action belongs to the overlay whose list holds it; the overlay deletes
// it. CActionSeek is made by the SWF writer for its own use and is never
// recreated from a stored project.
#pragma once

#include "recorder/model/PersistentObjectNoAutoDelete.h"

#include <functional>

class CActionSequence;

// Messages of the preview to the main window.
inline constexpr UINT WM_ACTION_PAUSE = 0x8008;       // lParam: frame, -1 the current one
inline constexpr UINT WM_ACTION_PLAY = 0x8009;        // lParam: -1 current, -2 current + 1, or a frame
inline constexpr UINT WM_ACTION_GOTO_MARKER = 0x8012; // lParam: a posted marker name, see below

// The main window as the actions reach it: whoever is the main window
// registers how a message is posted to it, and unregisters (an empty
// function) before it goes away. Without one, nothing is posted and
// PostToMainWindow answers false.
using MainWindowPoster = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
void SetMainWindowPoster(MainWindowPoster poster);
bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
// The window that message boxes of the preview are shown on; null for none.
void SetMainWindowHandle(HWND window);
HWND GetMainWindowHandle();

// The marker name of a posted WM_ACTION_GOTO_MARKER: a heap copy made for the
// message, so that it stays valid whatever happens to the action before the
// message is handled. The receiver takes it exactly once with this call,
// which frees the copy.
CString TakePostedMarkerName(LPARAM lParam);

// Web addresses and e-mail subjects.
// What the open-URL action stores: trimmed, backslashes made slashes, and
// "http://" put in front unless the text begins with "http" in any case.
CString NormaliseWebAddress(const char* address);
// Whether the address is an http or https address that may be handed to the
// browser.
bool IsBrowsableAddress(const char* address);
// Percent-encodes every byte but the unreserved ones (letters, digits, "-",
// ".", "_", "~"), so the text stays one field of a mailto address. The text
// is UTF-8 (the ANSI code page here), so non-ASCII characters come out as
// their UTF-8 bytes.
CString PercentEncode(const char* text);

class IAction : public CPersistentObjectNoAutoDelete {
public:
    IAction() = default;
    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

    // The preview behaviour; 1 when handled.
    virtual int Execute() = 0;
    // Appends the action's records to seq, each owned by the sequence.
    virtual void EmitFlashActions(CActionSequence& seq) = 0;
    // A new action of the same class in the same object manager, with the
    // same settings.
    virtual IAction* Clone() = 0;
};

// The action behind an object reference, or null when the object is none.
IAction* AsAction(CPersistentObject* object);

class CActionEmail : public IAction {
    ORMET_TYPE(CActionEmail)

    CActionEmail() = default;
    explicit CActionEmail(CPOM* pom) { JoinProjectManager(*this, pom); }

    void SetAddress(const char* address);
    const CString& GetAddress() const { return m_emailAddress; }
    void SetSubject(const char* subject) { m_emailSubject = subject ? subject : ""; }
    const CString& GetSubject() const { return m_emailSubject; }
    // "mailto:" + address, and "?subject=" + the encoded subject when there
    // is one.
    CString GetMailtoAddress() const;

    int Execute() override;
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

private:
    CString m_emailAddress;
    CString m_emailSubject;
};

class CActionGotoMarker : public IAction {
    ORMET_TYPE(CActionGotoMarker)

    CActionGotoMarker() = default;
    explicit CActionGotoMarker(CPOM* pom) { JoinProjectManager(*this, pom); }

    void SetMarkerName(const char* name) { m_markerName = name ? name : ""; }
    const CString& GetMarkerName() const { return m_markerName; }

    int Execute() override;
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

private:
    CString m_markerName;
};

class CActionOpenURL : public IAction {
    ORMET_TYPE(CActionOpenURL)

    CActionOpenURL() = default;
    explicit CActionOpenURL(CPOM* pom) { JoinProjectManager(*this, pom); }

    // Stores the address normalised (NormaliseWebAddress).
    void SetURL(const char* url) { m_url = NormaliseWebAddress(url); }
    const CString& GetURL() const { return m_url; }

    // Starts the browser (xdg-open) with the address as one argument, for
    // http and https addresses only; 1 either way.
    int Execute() override;
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
    bool Save(CStorage* storage, bool saveReferenced) override;
    // A stored address is normalised as the setter does, so a project from
    // elsewhere holds nothing the setter would not have made.
    bool Load(CStorage* storage) override;

private:
    CString m_url;
};

// The base of actions without settings: they store no keys.
class IActionWithoutSettings : public IAction {
public:
    bool Save(CStorage* storage, bool) override { return storage != nullptr; }
    bool Load(CStorage* storage) override { return storage != nullptr; }
};

class CActionPause : public IActionWithoutSettings {
    ORMET_TYPE(CActionPause)

    CActionPause() = default;
    explicit CActionPause(CPOM* pom) { JoinProjectManager(*this, pom); }

    int Execute() override;
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
};

class CActionPlay : public IActionWithoutSettings {
    ORMET_TYPE(CActionPlay)

    CActionPlay() = default;
    explicit CActionPlay(CPOM* pom) { JoinProjectManager(*this, pom); }

    int Execute() override;
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
};

class CActionSeek : public IAction {
    ORMET_TYPE(CActionSeek)

    CActionSeek() = default;
    explicit CActionSeek(CPOM* pom) { JoinProjectManager(*this, pom); }

    // Seconds; relative seeks add to the stream's present time.
    void Set(double seconds, BOOL relative)
    {
        m_dSeekTime = seconds;
        m_bRelativeSeek = relative ? 1 : 0;
    }
    double GetSeekTime() const { return m_dSeekTime; }
    BOOL GetRelative() const { return m_bRelativeSeek; }

    int Execute() override { return 0; }
    void EmitFlashActions(CActionSequence& seq) override;
    IAction* Clone() override;
    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

private:
    double m_dSeekTime { 0.0 };
    LONG m_bRelativeSeek { 1 };
};
