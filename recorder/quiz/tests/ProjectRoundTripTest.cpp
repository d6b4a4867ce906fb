// A project holding an object of every registered class, stored and read
// back through the binary and the XML form, and an overlay copied and pasted
// through the binary store.
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testkit::ManagerBytes;

// An object manager with its own factory, so that a test can save from one project and load into
// another that shares nothing with it. The factory is declared first because pom's initializer
// takes its address, and it is therefore also destroyed last. The constructor's body runs after
// both members exist, so the classes are registered once pom has been made.
struct Project {
    Project() { RegisterAllProjectClasses(factory); }
    CFactory factory;
    CPOM pom { &factory };
};

// Stands for the main window's settings object: never made by a factory,
// it stays in the manager under a fixed id and is found there on a load.
class CSettingsDialog : public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(CSettingsDialog)
    bool Save(CStorage* storage, bool) override { return storage && storage->Save("m_lExportType", value); }
    bool Load(CStorage* storage) override { return storage && storage->Load("m_lExportType", value); }
    LONG value { 0 };
};

// The source and the target project both use this id, which is how the saved settings record finds
// the object waiting in the target.
constexpr GUID kSettingsId = { 0x5e771265, 0x1111, 0x2222, { 1, 2, 3, 4, 5, 6, 7, 8 } };

// A video stream header at 15 / 1 = 15 frames per second, with all other fields zero.
AVISTREAMINFOA FrameInfo()
{
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 15;
    return info;
}

// The objects a project is saved from, in saving order.
struct Roots {
    std::vector<CPersistentObject*> all;
};

class ProjectRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One plan serves both files, so settings not changed in between carry over to the second.
        // The recording has 20 frames of 16 x 8 with sound and cursor records; the clip has no
        // cursor and 10 frames at 10 per second, one second in all.
        testkit::RecordingPlan plan;
        plan.frames = 20;
        plan.width = 16;
        plan.height = 8;
        plan.soundSamples = 22050;
        plan.cursorRecords = 20;
        testkit::WriteRecording(folder / "rec.avi", plan);
        plan.cursor = false;
        plan.frames = 10;
        plan.fps = 10;
        testkit::WriteRecording(folder / "clip.avi", plan);
    }
    void TearDown() override
    {
        // Runs in the order of registration, after the test body has returned. The body's local
        // Project objects are already destroyed by then.
        for (auto& release : releases)
            release();
    }

    // For reference-counted objects: takes a reference now and gives it back in TearDown. It
    // returns its argument, so it can be wrapped around a new expression.
    template <typename T>
    T* Keep(T* object)
    {
        object->AddRef();
        releases.push_back([object] { object->Release(); });
        return object;
    }
    // For objects without a reference count, which TearDown deletes. An object goes through Keep
    // or Own, not both.
    template <typename T>
    T* Own(T* object)
    {
        releases.push_back([object] { delete object; });
        return object;
    }

    // Builds the project in `project`; withSeek adds a seek action.
    std::vector<CPersistentObject*> Build(Project& project, bool withSeek)
    {
        CPOM* pom = &project.pom;
        // The video, audio, still, background and silence streams are not passed to Keep: each is
        // handed to an edit stream by Append below. In the same way the overlays go to the track
        // or to the background.
        auto* video = new CVideoStream(pom);
        EXPECT_TRUE(video->Open("rec.avi", 0, -1, FALSE, -1));
        auto* audio = new CAudioStream(pom);
        EXPECT_TRUE(audio->Open("rec.avi", 0, -1, FALSE));
        auto* cursor = Keep(new CCursorStream(pom));
        EXPECT_TRUE(cursor->Open("rec.avi", 0, -1, FALSE));

        LONG formatSize = 0;
        // Format points into this buffer, so frameFormat has to stay alive until Init has used it.
        // The background takes the video's own format.
        std::unique_ptr<BYTE[]> frameFormat(video->GetFormat(0, &formatSize));
        const auto* format = reinterpret_cast<const BITMAPINFO*>(frameFormat.get());
        auto* solid = new CSolidBackgroundStream(pom);
        EXPECT_TRUE(solid->Init(6, format, FrameInfo()));
        solid->SetColor(RGB(10, 20, 30));
        auto* owned = new CBitmapOverlay(pom);
        EXPECT_TRUE(owned->LoadImage(""));
        owned->SetText("on the background");
        owned->GetOnShowActions().push_back(new CActionPause(pom));
        // The link is set on both sides: the overlay knows its background and the background lists
        // the overlay. The paste test checks that a copy loses the first of these.
        owned->SetOwningSolidBackgroundStream(solid);
        solid->AddOwnedOverlay(owned);
        auto* still = new CStillStream(pom);
        EXPECT_TRUE(still->Init(video, 3, 4));

        auto* edit = Keep(new CEditStream(pom));
        EXPECT_TRUE(edit->Append(video));
        EXPECT_TRUE(edit->Append(still));
        EXPECT_TRUE(edit->Append(solid));
        EXPECT_TRUE(edit->AddMarker(2, "intro_part_one"));
        // Position 25 lies beyond the recording's 20 frames, so this marker falls in the appended
        // part. The goto actions below refer to both markers by name, so the texts must stay the
        // same in both places.
        EXPECT_TRUE(edit->AddMarker(25, "the_end"));

        LONG waveSize = 0;
        std::unique_ptr<BYTE[]> waveFormat(audio->GetFormat(0, &waveSize));
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(waveFormat.get());
        LONG infoSize = 0;
        std::unique_ptr<AVISTREAMINFOA> soundInfo(audio->GetStreamInfo(&infoSize));
        auto* silence = new CSilenceStream(pom);
        // A tenth of the 22050 sound samples that SetUp writes, in the recording's own wave
        // format.
        EXPECT_TRUE(silence->InitSound(2205, wave, *soundInfo));
        auto* sound = Keep(new CEditStream(pom));
        EXPECT_TRUE(sound->Append(audio));
        EXPECT_TRUE(sound->Append(silence));

        auto* layered = Keep(new CLayeredStream(pom));
        EXPECT_TRUE(layered->AddLayer(edit, 0, 0));

        auto* track = Keep(new COverlayStream(pom));
        auto* callout = new CGraphicsOverlay(pom);
        callout->SetPosition(4, 2);
        callout->SetSize(10, 5);
        callout->SetText("Look here");
        auto* gotoMarker = new CActionGotoMarker(pom);
        gotoMarker->SetMarkerName("the_end");
        auto* url = new CActionOpenURL(pom);
        url->SetURL("example.org/more");
        auto* mail = new CActionEmail(pom);
        mail->SetAddress("someone@example.org");
        mail->SetSubject("About_the_video");
        callout->GetOnClickActions() = { gotoMarker, url, mail };
        if (withSeek) {
            auto* seek = new CActionSeek(pom);
            seek->Set(1.5, FALSE);
            // Gives goto, seek, URL, mail. The seek stands in the middle so that dropping it must
            // leave the actions on both sides in order. The position begin() + 1 is valid because
            // the list was filled just above.
            callout->GetOnClickActions().insert(callout->GetOnClickActions().begin() + 1, seek);
        }
        callout->GetOnShowActions().push_back(new CActionPlay(pom));
        EXPECT_TRUE(track->AddOverlay(callout, 0, 12, FALSE));
        auto* label = new CBitmapOverlay(pom);
        EXPECT_TRUE(label->LoadImage(""));
        label->SetText("second");
        EXPECT_TRUE(track->AddOverlay(label, 5, 10, FALSE));
        auto* clip = new CVideoClipOverlay(pom);
        EXPECT_TRUE(clip->LoadClip("clip.avi", -1, -1, FALSE));
        EXPECT_TRUE(track->AddOverlay(clip, 3, 6, FALSE));

        auto* quiz = new CQuizOverlay(pom);
        quiz->ResetRuntimeState();
        quiz->SetSize(16, 8);
        quiz->SetTitle("Check");
        quiz->SetQuizIndex(1);
        quiz->SetQuizProjectUID(77);
        for (int i = 0; i < 3; ++i) {
            CString text;
            text.Format("Question %d", i + 1);
            // The questions give 1, 2 and 3 points. Exactly one answer is marked correct,
            // alternately: "no" for i = 0, "yes" for i = 1 and "no" for i = 2.
            quiz->AddQuestion({ text, i + 1 }, { { "yes", LONG(i % 2) }, { "no", LONG(1 - i % 2) } });
        }
        quiz->GetOnQuizPassedActions().push_back(new CActionPlay(pom));
        auto* back = new CActionGotoMarker(pom);
        back->SetMarkerName("intro_part_one");
        quiz->GetOnQuizFailedActions().push_back(back);
        EXPECT_TRUE(track->AddOverlay(quiz, 14, 4, FALSE));

        auto* frames = Own(new CPersistentSet(pom));
        frames->insert({ 30, 10, 20 });
        auto* settings = Own(new CSettingsDialog);
        settings->Initialize(pom, "", kSettingsId);
        // Different from the member's initial 0, so a load that skips the settings record shows
        // up.
        settings->value = 3;
        // The tests save in this order and Loaded keeps it; the byte comparisons depend on that.
        return { edit, sound, layered, track, cursor, frames, settings };
    }

    // A fresh factory and manager with the settings object pre-bound under
    // its fixed id.
    CSettingsDialog* PreBind(Project& project)
    {
        auto* settings = Own(new CSettingsDialog);
        // Has to happen before the load. The factory can't make a CSettingsDialog, as the last
        // test checks, so the record needs an object already known under its id.
        settings->Initialize(&project.pom, "", kSettingsId);
        return settings;
    }

    // The loaded counterparts of the roots, held like the originals.
    std::vector<CPersistentObject*> Loaded(Project& project, const std::vector<CPersistentObject*>& roots)
    {
        std::vector<CPersistentObject*> loaded;
        for (CPersistentObject* root : roots) {
            // Relies on a plain load keeping the stored ids. A missing object is reported and left
            // out, so a caller can compare the sizes of the two lists.
            CPersistentObject* object = project.pom.GetObject(root->GetObjectId());
            EXPECT_TRUE(object) << root->GetType();
            if (!object)
                continue;
            // The settings object matches none of these branches and gets no entry here: PreBind
            // has already passed it to Own, and a second entry would delete it twice.
            if (auto* stream = dynamic_cast<IMediaStream*>(object))
                Keep(stream);
            else if (auto* track = dynamic_cast<COverlayStream*>(object))
                Keep(track);
            else if (dynamic_cast<CPersistentSet*>(object))
                Own(object);
            loaded.push_back(object);
        }
        return loaded;
    }

    testkit::ProjectFolder folder;
    // Each entry holds its object's pointer by value and runs once. Registering the same object
    // twice through Keep is balanced, as each call also takes a reference; through Own it is not.
    std::vector<std::function<void()>> releases;
};

// Saves, loads into an empty project and saves again. Equal bytes mean that ids, property order
// and values all came through the load unchanged, without a separate check for each property.
TEST_F(ProjectRoundTrip, BinaryResaveIsByteIdentical)
{
    Project source;
    std::vector<CPersistentObject*> roots = Build(source, false);
    std::vector<BYTE> first = testkit::SaveObjects(source.pom, roots);

    Project target;
    CSettingsDialog* settings = PreBind(target);
    ASSERT_TRUE(testkit::LoadObjects(target.pom, first));
    EXPECT_EQ(settings->value, 3);
    std::vector<CPersistentObject*> loaded = Loaded(target, roots);
    ASSERT_EQ(loaded.size(), roots.size());
    std::vector<BYTE> second = testkit::SaveObjects(target.pom, loaded);
    EXPECT_EQ(second, first);

    // Every registered class is in the project.
    std::list<CPersistentObject*> all;
    // Equal bytes prove nothing about a class that the project lacks, so the loaded types are
    // checked against the 19 registered names. A newly registered class needs an object in Build
    // as well as an entry here.
    target.pom.GetAllObjects(all);
    std::set<std::string> types;
    for (CPersistentObject* object : all)
        types.insert(std::string(object->GetType()));
    for (const char* type :
         { "CVideoStream", "CAudioStream", "CCursorStream", "CEditStream", "CStillStream", "CSolidBackgroundStream",
           "CSilenceStream", "COverlayStream", "CLayeredStream", "CVideoClipOverlay", "CBitmapOverlay",
           "CGraphicsOverlay", "CQuizOverlay", "CActionGotoMarker", "CActionOpenURL", "CActionPause", "CActionPlay",
           "CActionEmail", "CPersistentSet" })
        EXPECT_TRUE(types.contains(type)) << type;
}

// The binary form serves as the yardstick: the same objects are saved once in each form, only the
// XML is loaded, and the result is saved in binary for comparison.
TEST_F(ProjectRoundTrip, XmlFormLoadsEveryProperty)
{
    Project source;
    std::vector<CPersistentObject*> roots = Build(source, false);
    std::vector<BYTE> binary = testkit::SaveObjects(source.pom, roots);
    CXMLStorageManager xml(&source.pom);
    for (CPersistentObject* root : roots)
        ASSERT_TRUE(root->Save(xml.CreateStorage(root), true));
    std::vector<BYTE> text = ManagerBytes(xml);

    Project target;
    // The returned pointer isn't needed: the settings object is one of the roots, so its value is
    // part of the bytes compared at the end.
    PreBind(target);
    CXMLStorageManager reader(&target.pom);
    ASSERT_TRUE(reader.Load(text.data(), LONG(text.size()), false));
    // Stored again in the binary form, the objects read from XML give the
    // same properties, in the same order, as the originals.
    EXPECT_EQ(testkit::SaveObjects(target.pom, Loaded(target, roots)), binary);
}

// The factory has no CActionSeek, so its record can't become an object. The load must still
// succeed and lose nothing but that action.
TEST_F(ProjectRoundTrip, SeekActionRecordIsDropped)
{
    Project source;
    std::vector<CPersistentObject*> roots = Build(source, true);
    std::vector<BYTE> bytes = testkit::SaveObjects(source.pom, roots);

    Project target;
    PreBind(target);
    ASSERT_TRUE(testkit::LoadObjects(target.pom, bytes));
    std::vector<CPersistentObject*> loaded = Loaded(target, roots);
    ASSERT_EQ(loaded.size(), roots.size());
    std::list<CPersistentObject*> callouts;
    // Stops the test on an empty list, for which front() would be undefined.
    ASSERT_EQ(target.pom.GetObjectsByType("CGraphicsOverlay", callouts), 1);
    auto* callout = dynamic_cast<CGraphicsOverlay*>(callouts.front());
    ASSERT_TRUE(callout);
    std::vector<CString> kinds;
    for (IAction* action : callout->GetOnClickActions())
        kinds.push_back(action->GetType());
    // Saved as goto, seek, URL, mail; the other three close up without a null entry in the gap.
    EXPECT_EQ(kinds, (std::vector<CString> { "CActionGotoMarker", "CActionOpenURL", "CActionEmail" }));
    std::list<CPersistentObject*> quizzes;
    ASSERT_EQ(target.pom.GetObjectsByType("CQuizOverlay", quizzes), 1);
    // The quiz is still complete, so the dropped record has not disturbed the reading of other
    // objects.
    EXPECT_EQ(dynamic_cast<CQuizOverlay*>(quizzes.front())->GetQuestions().size(), 3u);
}

TEST_F(ProjectRoundTrip, OverlayCopiedAndPastedWithNewIds)
{
    Project source;
    // The returned roots can be ignored, since Build has already registered them for TearDown. The
    // background is not among them, being inside the edit stream, and is looked up by type
    // instead.
    Build(source, false);
    std::list<CPersistentObject*> found;
    source.pom.GetObjectsByType("CSolidBackgroundStream", found);
    ASSERT_EQ(found.size(), 1u);
    auto* solid = dynamic_cast<CSolidBackgroundStream*>(found.front());
    auto* original = dynamic_cast<CBitmapOverlay*>(solid->GetOwnedOverlay(0));
    ASSERT_TRUE(original);
    ASSERT_EQ(original->GetOwningSolidBackgroundStream(), solid);
    // The overlay is the only root saved here, not the background that owns it.
    std::vector<BYTE> clipboard = testkit::SaveObjects(source.pom, { original });

    // The paste goes into the project that still holds the original, so the new overlay is found
    // by comparing the lists before and after. Build alone makes two bitmap overlays, the one on
    // the background and the "second" label.
    std::list<CPersistentObject*> before;
    source.pom.GetObjectsByType("CBitmapOverlay", before);
    CBinStorageManager paste(&source.pom);
    // Loaded with true, where the other tests pass false: the stored ids are still in use in this
    // CPOM, and the checks below expect new ones.
    ASSERT_TRUE(paste.Load(clipboard.data(), LONG(clipboard.size()), true));
    std::list<CPersistentObject*> after;
    source.pom.GetObjectsByType("CBitmapOverlay", after);
    CBitmapOverlay* pasted = nullptr;
    for (CPersistentObject* object : after)
        if (std::find(before.begin(), before.end(), object) == before.end())
            pasted = dynamic_cast<CBitmapOverlay*>(object);
    ASSERT_TRUE(pasted);
    // Done before the remaining checks, so that the overlay is also released when a later ASSERT
    // leaves the test.
    Keep(pasted);
    EXPECT_NE(pasted->GetObjectId(), original->GetObjectId());
    EXPECT_EQ(pasted->GetText(), "on the background");
    EXPECT_EQ(pasted->GetOwningSolidBackgroundStream(), nullptr);
    ASSERT_EQ(pasted->GetOnShowActions().size(), 1u);
    // The action must be a new object with its own id; an action shared with the original would
    // belong to two overlays.
    IAction* copy = pasted->GetOnShowActions()[0];
    EXPECT_NE(copy, original->GetOnShowActions()[0]);
    EXPECT_NE(copy->GetObjectId(), original->GetOnShowActions()[0]->GetObjectId());
    EXPECT_TRUE(dynamic_cast<CActionPause*>(copy));
}

// Every name is tried on two factories: the full one, and one with the overlay classes alone,
// which must refuse the streams, actions and the set.
TEST(ProjectClasses, EveryFactoryMakesItsClassesByName)
{
    const char* overlays[] = { "CVideoClipOverlay", "CBitmapOverlay", "CGraphicsOverlay", "CQuizOverlay" };
    const char* others[]
        = { "CVideoStream",           "CAudioStream",   "CCursorStream",  "CEditStream",    "CStillStream",
            "CSolidBackgroundStream", "CSilenceStream", "COverlayStream", "CLayeredStream", "CActionGotoMarker",
            "CActionOpenURL",         "CActionPause",   "CActionPlay",    "CActionEmail",   "CPersistentSet" };
    CFactory full, images;
    RegisterAllProjectClasses(full);
    RegisterOverlayClasses(images);
    auto makes = [](CFactory& factory, const char* name) {
        // A null result counts as "not made", so the same helper serves both expectations.
        // Comparing TypeName also catches a class registered under another's name. The object is
        // deleted at once, without a reference ever being taken.
        std::unique_ptr<CCreatableObject> object(factory.CreateObject(name));
        return object && std::string(object->TypeName()) == name;
    };
    for (const char* name : overlays) {
        EXPECT_TRUE(makes(full, name)) << name;
        EXPECT_TRUE(makes(images, name)) << name;
    }
    for (const char* name : others) {
        EXPECT_TRUE(makes(full, name)) << name;
        EXPECT_FALSE(makes(images, name)) << name;
    }
    // Never recreated from a file.
    for (const char* name : { "CActionSeek", "CSettingsDialog" })
        EXPECT_FALSE(makes(full, name)) << name;
}

} // namespace
