// Feeds arbitrary bytes to the binary store with every project class
// registered, as when a damaged project is opened; then scores, copies,
// stores and emits the quizzes that loaded, and frees it all.
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/swf/ActionSequence.h"

#include <cstdint>
#include <set>

// Loads up to 1 MiB of raw bytes into a CPOM and exercises whatever objects it then holds. The
// objects are first sorted by kind, since the kinds are freed differently: media streams, overlays
// and overlay tracks get a reference here and lose it at the end, while the others are deleted.
// Quizzes are scored, emitted, cloned and saved in between.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CFactory factory;
    RegisterAllProjectClasses(factory);
    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    // The result is not looked at: whatever the outcome, the objects the CPOM lists next are used
    // and freed.
    manager.Load(data, static_cast<LONG>(size), false);
    std::list<CPersistentObject*> objects;
    pom.GetAllObjects(objects);
    std::vector<IMediaStream*> streams;
    std::vector<CPersistentObject*> others;
    std::vector<IOverlay*> overlays;
    std::vector<IAction*> actions;
    for (CPersistentObject* object : objects) {
        if (IMediaStream* stream = AsMediaStream(object))
            stream->AddRef(), streams.push_back(stream);
        else if (IOverlay* overlay = AsOverlay(object))
            overlay->AddRef(), overlays.push_back(overlay);
        else if (IAction* action = AsAction(object))
            actions.push_back(action);
        else if (auto* track = dynamic_cast<COverlayStream*>(object))
            track->AddRef(), others.push_back(track);
        else
            others.push_back(object);
    }
    // Gathered while the overlays are still alive, because their lists can't be read after the
    // last Release. A set, so an action named by several lists counts once.
    std::set<IAction*> held;
    for (IOverlay* overlay : overlays) {
        held.insert(overlay->GetOnShowActions().begin(), overlay->GetOnShowActions().end());
        held.insert(overlay->GetOnClickActions().begin(), overlay->GetOnClickActions().end());
        for (std::vector<IAction*>* list : overlay->GetOwnActionLists())
            held.insert(list->begin(), list->end());
        auto* quiz = dynamic_cast<CQuizOverlay*>(overlay);
        if (!quiz)
            continue;
        // One entry for each question, all pointing at answer 0; a quiz without questions gets an
        // empty list.
        quiz->GetChosenAnswers().assign(quiz->GetQuestions().size(), 0);
        quiz->GetScorePercentage();
        quiz->IsPassed();
        CActionSequence seq;
        quiz->EmitQuizPassedActions(seq);
        quiz->EmitQuizFailedActions(seq);
        IOverlay* copy = quiz->Clone();
        copy->AddRef();
        CBinStorageManager out(&pom);
        copy->Save(out.CreateStorage(copy), true);
        copy->Release();
    }
    for (CPersistentObject* object : others)
        if (auto* track = dynamic_cast<COverlayStream*>(object))
            track->Release();
        else
            delete object;
    for (IMediaStream* stream : streams)
        stream->Release();
    for (IOverlay* overlay : overlays)
        overlay->Release();
    // Only actions that no overlay listed are deleted here; the test compares pointers and doesn't
    // touch the action.
    for (IAction* action : actions)
        if (!held.contains(action))
            delete action;
    return 0;
}
