// Project files for the export's tests, saved the way the main window saves
// a project: the recording settings under their fixed id, the video, sound
// and cursor roots over a recording written through the AVI writer, the
// overlay track and the set of frames, each root under its fixed id. Each
// project lies in a folder of its own beside its recording "rec.avi", so
// that only the stream folder of the project finds it.
//
// A project has a marker "Intro" at kIntroFrame and a callout from
// kCalloutBegin for kCalloutFrames frames whose click goes to "Intro".
#pragma once

#include "persist/BinStorage.h"
#include "persist/FileHandler.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/export/DummySettings.h"
#include "recorder/export/ExportProjects.h"
#include "recorder/model/Action.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/ProjectClasses.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace export_fixture {

inline constexpr LONG kIntroFrame = 2;
inline constexpr LONG kCalloutBegin = 3;
inline constexpr LONG kCalloutFrames = 3;

struct ProjectPlan {
    LONG frames = 12;
    DWORD fps = 15;
    LONG width = 32;
    LONG height = 16;
    WORD bits = 24;
    // The palette of an 8-bit recording.
    DWORD colours = 16;
    bool sound = true;
    WORD channels = 2;
    bool cursor = true;
    // The callout is shown to the end of the recording.
    bool calloutToEnd = false;
    // The callout opens an address when it shows.
    bool calloutOnShow = false;
};

// The recording settings as the main window stores them.
class StoredRecordingSettings : public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(StoredRecordingSettings)
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    CString m_fpsval;
    int m_showlbut = 1, m_showrbut = 0, m_addClickSound = 1;
    CString m_audiosamplesval = "22kHz";
    int m_audiochannels = 2, m_bAudioOn = 1, m_iCurrentProjectColorBits = 24;

    bool Save(CStorage* storage, bool) override
    {
        recording_settings::Save(*storage, *this);
        return true;
    }
    bool Load(CStorage*) override { return false; }
};

// Writes folder/name/name.ltpr with its recording; the project's path.
inline std::string WriteProject(const ScratchFolder& scratch, const std::string& name, const ProjectPlan& plan)
{
    using namespace export_projects;
    const std::string folder = scratch / name;
    std::filesystem::create_directories(folder);
    testkit::RecordingPlan recording;
    recording.frames = plan.frames;
    recording.fps = plan.fps;
    recording.width = plan.width;
    recording.height = plan.height;
    recording.bits = plan.bits;
    recording.colours = plan.colours;
    recording.sound = plan.sound;
    recording.channels = plan.channels;
    recording.soundSamples = LONG(plan.frames * 22050 / LONG(plan.fps));
    recording.cursor = plan.cursor;
    recording.cursorRecords = plan.frames;
    testkit::WriteRecording(folder + "/rec.avi", recording);
    SetStreamFolder(folder.c_str());

    CFactory factory;
    RegisterAllProjectClasses(factory);
    CPOM pom(&factory);
    StoredRecordingSettings settings;
    settings.Initialize(&pom, CDummySettings::kStoredType, CDummySettings::kObjectId);
    settings.m_w = plan.width, settings.m_h = plan.height;
    settings.m_fpsval.Format("%lu", static_cast<unsigned long>(plan.fps));
    settings.m_audiochannels = plan.channels;
    settings.m_bAudioOn = plan.sound ? 1 : 0;
    settings.m_iCurrentProjectColorBits = plan.bits;

    auto* video = new CEditStream;
    video->Initialize(&pom, "", kVideoStreamId);
    video->AddRef();
    video->SetBeginMarker(TRUE, kBeginMarkerName);
    video->SetEndMarker(TRUE, kEndMarkerName);
    auto* file = new CVideoStream(&pom);
    EXPECT_TRUE(file->Open("rec.avi", 0, -1, FALSE, -1));
    video->Append(file);
    EXPECT_TRUE(video->AddMarker(kIntroFrame, "Intro"));

    CLayeredStream* sound = nullptr;
    if (plan.sound) {
        sound = new CLayeredStream;
        sound->Initialize(&pom, "", kSoundTrackId);
        sound->AddRef();
        auto* samples = new CAudioStream(&pom);
        EXPECT_TRUE(samples->Open("rec.avi", 0, -1, FALSE));
        auto* layer = new CEditStream(&pom);
        layer->Append(samples);
        sound->AddLayer(layer, 0, -1);
    }
    auto* cursor = new CEditStream;
    cursor->Initialize(&pom, "", kCursorStreamId);
    cursor->AddRef();
    if (plan.cursor) {
        auto* records = new CCursorStream(&pom);
        EXPECT_TRUE(records->Open("rec.avi", 0, plan.frames, TRUE));
        cursor->Append(records);
    }
    auto* track = new COverlayStream;
    track->Initialize(&pom, "", kOverlayTrackId);
    track->AddRef();
    auto* callout = new CGraphicsOverlay(&pom);
    auto* go = new CActionGotoMarker(&pom);
    go->SetMarkerName("Intro");
    callout->GetOnClickActions().push_back(go);
    if (plan.calloutOnShow) {
        auto* open = new CActionOpenURL(&pom);
        open->SetURL("example.com");
        callout->GetOnShowActions().push_back(open);
    }
    EXPECT_TRUE(track->AddOverlay(callout, kCalloutBegin, plan.calloutToEnd ? -1 : kCalloutFrames, FALSE));
    CPersistentSet frames(&pom);
    frames.SetPOM(&pom, kProjectSetId);
    frames.insert(4);

    CBinStorageManager manager(&pom);
    CPersistentObject* const roots[] = { &settings, video, sound, cursor, track, &frames };
    for (CPersistentObject* root : roots) {
        if (root) {
            EXPECT_TRUE(root->Save(manager.CreateStorage(root), true));
        }
    }
    const std::string path = folder + "/" + name + ".ltpr";
    EXPECT_EQ(CFileHandler().SaveFile(path.c_str(), &manager), 0);

    for (IMediaStream* root :
         { static_cast<IMediaStream*>(video), static_cast<IMediaStream*>(sound), static_cast<IMediaStream*>(cursor) })
        if (root) {
            root->SetPOM(nullptr, ID_NULL_OBJECT);
            root->Release();
        }
    track->SetPOM(nullptr, ID_NULL_OBJECT);
    track->Release();
    frames.SetPOM(nullptr, ID_NULL_OBJECT);
    settings.SetPOM(nullptr, ID_NULL_OBJECT);
    pom.Clear();
    SetStreamFolder("");
    return path;
}

} // namespace export_fixture
