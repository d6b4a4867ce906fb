// The overlay scheduler of the player movie, run on every frame as the
// enter-frame action of the gray-out sprite (so `_parent` is the movie and
// `this` the gray-out sprite). It shows, fades and hides the overlay
// sprites by the stream time, in the order of the movie's arrays:
//
//     t = _parent.ns.time; g = 0; bar = false;
//     for (i = 0; i < _parent.overlayNames.length; i++) {
//         o = _parent[_parent.overlayNames[i]];
//         if (!o) continue;
//         b, f, h, e = the four times of overlay i (begin show, fully
//                      shown, begin hide, fully hidden);
//         m = typeof(o.maxAlpha) == "number" ? o.maxAlpha : 100;
//         if (t < b) {                 // before its time, also after a
//             o.bShowActionsCompleted = false;   // seek back: the show
//             hide(o);                 // actions run again next time
//         } else if (t < e) {
//             a = t < f ? m * (t - b) / (f - b)      // fading in
//               : h < t ? m * (e - t) / (e - h)      // fading out
//               : m;
//             o._alpha = a;
//             if (!o._visible) {       // it appears
//                 o._visible = true;
//                 if (o.bIsQuiz) { o.gotoAndStop(o.iQuizStartFrame); _parent.bAQuizIsShown = true; }
//                 if (o.isMask) o.gotoAndStop(2);
//                 if (1 < o.aniFrameCount) o.gotoAndPlay(2);
//                 o.onShow(t);         // runs its actions once
//             }
//             if (1 < o.aniFrameCount) {   // the animation follows the stream
//                 if (!_parent.isPlaying) o.stop();
//                 else if (o.bLoopAnimation || o._currentframe < o.aniFrameCount + 1) o.play();
//             }
//             if (o.grayoutBackground && g < a) g = a;
//             if (o.bDisbleCtrlBarWhenVisible || o.bIsQuiz) bar = true;
//         } else hide(o);
//     }
//     this._alpha = g;                 // the darkening fades with its overlay
//     if (bar != _parent.bDisableCtrlBar) {
//         _parent.bDisableCtrlBar = bar;
//         _parent.ctrlbar.DisableControls(bar);
//     }
//
// hide(o): when visible, _visible = false and _alpha = 0; a quiz clears
// _parent.bAQuizIsShown, a mask goes back to its first frame. The sprite
// frames: an overlay's steps start at frame 2 (frame 1 is empty), a mask's
// picture is frame 2 (frame 1 the square that lets everything through).
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

namespace {

using A = ScriptAssembler;

void Parent(A& a)
{
    a.Get("_parent");
}
void O(A& a)
{
    a.Get("o");
}
// o.<member>, left on the stack.
void OMember(A& a, const char* member)
{
    a.Get("o").Member(member);
}
// Element i of the movie's array `name`.
auto TimeOf(const char* name)
{
    return [name](A& a) { a.Get("_parent").Member(name).Get("i").Do<FlashActionGetMember>(); };
}
auto Value(bool value)
{
    return [value](A& a) { a.Bool(value); };
}
auto Number(std::int32_t value)
{
    return [value](A& a) { a.Int(value); };
}
// o.<method>(frame), result dropped.
void GotoFrame(A& a, const char* method, std::int32_t frame)
{
    a.Int(frame).Call(O, method, 1).Do<FlashActionPop>();
}

} // namespace

int main(int argc, char** argv)
{
    CActionSequence script;
    A s(script);
    s.Do<FlashActionConstantPool>();
    s.Local("t", [](A& a) { a.Get("_parent").Member("ns").Member("time"); });
    s.Local("n", [](A& a) { a.Get("_parent").Member("overlayNames").Member("length"); });
    s.Local("g", Number(0));
    s.Local("bar", Value(false));
    s.Local("i", Number(0));

    s.Label("LOOP");
    s.Get("i").Get("n").Do<FlashActionLess2>().Unless("DONE");
    s.Local("o", [](A& a) {
        a.Get("_parent").Get("_parent").Member("overlayNames").Get("i").Do<FlashActionGetMember>();
        a.Do<FlashActionGetMember>();
    });
    s.Get("o").Unless("NEXT");
    s.Local("b", TimeOf("overlayBeginShowTimes"));
    s.Local("f", TimeOf("overlayFullyShowTimes"));
    s.Local("h", TimeOf("overlayBeginHideTimes"));
    s.Local("e", TimeOf("overlayFullyHideTimes"));
    s.Local("m", Number(100));
    OMember(s, "maxAlpha");
    s.Do<FlashActionTypeOf>().Str("number").Do<FlashActionEquals2>().Unless("MAX_SET");
    s.SetVar("m", [](A& a) { OMember(a, "maxAlpha"); });
    s.Label("MAX_SET");

    // Before its time.
    s.Get("t").Get("b").Do<FlashActionLess2>().Unless("NOT_BEFORE");
    s.SetMember(O, "bShowActionsCompleted", Value(false));
    s.Jump("HIDE");
    s.Label("NOT_BEFORE");
    s.Get("t").Get("e").Do<FlashActionLess2>().Unless("HIDE");

    // Shown: its alpha.
    s.Local("a", [](A& a) { a.Get("m"); });
    s.Get("t").Get("f").Do<FlashActionLess2>().Unless("NOT_FADING_IN");
    s.SetVar("a", [](A& a) {
        a.Get("m").Get("t").Get("b").Do<FlashActionSubtract>().Do<FlashActionMultiply>();
        a.Get("f").Get("b").Do<FlashActionSubtract>().Do<FlashActionDivide>();
    });
    s.Jump("ALPHA_SET");
    s.Label("NOT_FADING_IN");
    s.Get("h").Get("t").Do<FlashActionLess2>().Unless("ALPHA_SET");
    s.SetVar("a", [](A& a) {
        a.Get("m").Get("e").Get("t").Do<FlashActionSubtract>().Do<FlashActionMultiply>();
        a.Get("e").Get("h").Do<FlashActionSubtract>().Do<FlashActionDivide>();
    });
    s.Label("ALPHA_SET");
    s.SetMember(O, "_alpha", [](A& a) { a.Get("a"); });

    // It appears.
    OMember(s, "_visible");
    s.If("ALREADY_SHOWN");
    s.SetMember(O, "_visible", Value(true));
    OMember(s, "bIsQuiz");
    s.Unless("NOT_QUIZ_START");
    OMember(s, "iQuizStartFrame");
    s.Call(O, "gotoAndStop", 1).Do<FlashActionPop>();
    s.SetMember(Parent, "bAQuizIsShown", Value(true));
    s.Label("NOT_QUIZ_START");
    OMember(s, "isMask");
    s.Unless("NOT_MASK_START");
    GotoFrame(s, "gotoAndStop", 2);
    s.Label("NOT_MASK_START");
    s.Int(1);
    OMember(s, "aniFrameCount");
    s.Do<FlashActionLess2>().Unless("NO_ANIMATION_START");
    GotoFrame(s, "gotoAndPlay", 2);
    s.Label("NO_ANIMATION_START");
    s.Get("t").Call(O, "onShow", 1).Do<FlashActionPop>();
    s.Label("ALREADY_SHOWN");

    // The animation follows the stream.
    s.Int(1);
    OMember(s, "aniFrameCount");
    s.Do<FlashActionLess2>().Unless("ANIMATION_DONE");
    s.Get("_parent").Member("isPlaying").If("ANIMATION_PLAYS");
    s.Call(O, "stop", 0).Do<FlashActionPop>();
    s.Jump("ANIMATION_DONE");
    s.Label("ANIMATION_PLAYS");
    OMember(s, "bLoopAnimation");
    s.If("ANIMATION_RESUME");
    OMember(s, "_currentframe");
    OMember(s, "aniFrameCount");
    s.Int(1).Do<FlashActionAdd2>().Do<FlashActionLess2>().Unless("ANIMATION_DONE");
    s.Label("ANIMATION_RESUME");
    s.Call(O, "play", 0).Do<FlashActionPop>();
    s.Label("ANIMATION_DONE");

    // Gray-out and the control bar.
    OMember(s, "grayoutBackground");
    s.Unless("NO_GRAY_OUT");
    s.Get("g").Get("a").Do<FlashActionLess2>().Unless("NO_GRAY_OUT");
    s.SetVar("g", [](A& a) { a.Get("a"); });
    s.Label("NO_GRAY_OUT");
    OMember(s, "bDisbleCtrlBarWhenVisible");
    OMember(s, "bIsQuiz");
    s.Do<FlashActionOr>().Unless("NEXT");
    s.SetVar("bar", Value(true));
    s.Jump("NEXT");

    // Hidden.
    s.Label("HIDE");
    OMember(s, "_visible");
    s.Unless("NEXT");
    s.SetMember(O, "_visible", Value(false));
    s.SetMember(O, "_alpha", Number(0));
    OMember(s, "bIsQuiz");
    s.Unless("NOT_QUIZ_HIDE");
    s.SetMember(Parent, "bAQuizIsShown", Value(false));
    s.Label("NOT_QUIZ_HIDE");
    OMember(s, "isMask");
    s.Unless("NEXT");
    GotoFrame(s, "gotoAndStop", 1);

    s.Label("NEXT");
    s.SetVar("i", [](A& a) { a.Get("i").Do<FlashActionIncrement>(); });
    s.Jump("LOOP");

    s.Label("DONE");
    s.SetMember([](A& a) { a.Get("this"); }, "_alpha", [](A& a) { a.Get("g"); });
    s.Get("bar").Get("_parent").Member("bDisableCtrlBar").Do<FlashActionEquals2>().If("BAR_UNCHANGED");
    s.SetMember(Parent, "bDisableCtrlBar", [](A& a) { a.Get("bar"); });
    s.Get("bar").Call([](A& a) { a.Get("_parent").Member("ctrlbar"); }, "DisableControls", 1);
    s.Do<FlashActionPop>();
    s.Label("BAR_UNCHANGED");
    return WritePrecompiledScript(argc, argv, script);
}
