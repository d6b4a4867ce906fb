// The load action of every answer check box "cb_<question>_<answer>" of a
// quiz clip (a clip of two frames: 1 empty, 2 checked):
//
//     this.SetCheck = function(bCheck) { this.gotoAndStop(bCheck ? 2 : 1); };
//     this.GetCheck = function() { return !(this._currentframe < 2); };
//     this.onPress = function() {
//         if (!this._visible) return;
//         this.SetCheck(!this.GetCheck());
//         if (!this.GetCheck()) return;
//         // one answer per question: the other checked boxes of the
//         // question are unchecked
//         var question = this._name.split("_")[1];
//         for (var k = 0; ; k++) {
//             var o = this._parent["cb_" + question + "_" + k];
//             if (typeof(o) == "undefined") break;
//             if (o != this && o._visible && o.GetCheck()) o.SetCheck(false);
//         }
//     };
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

namespace {

using A = ScriptAssembler;

void This(A& a)
{
    a.Get("this");
}

} // namespace

int main(int argc, char** argv)
{
    CActionSequence script;
    A s(script);
    s.Do<FlashActionConstantPool>();
    s.SetMember(This, "SetCheck", [](A& a) {
        a.Function("", "bCheck", [](A& f) {
            f.Get("bCheck").Unless("LABEL_UNCHECK");
            f.Int(2).Call(This, "gotoAndStop", 1).Do<FlashActionPop>().Jump("LABEL_END");
            f.Label("LABEL_UNCHECK");
            f.Int(1).Call(This, "gotoAndStop", 1).Do<FlashActionPop>();
            f.Label("LABEL_END");
        });
    });
    s.SetMember(This, "GetCheck", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Get("this").Member("_currentframe").Int(2).Do<FlashActionLess2>().Do<FlashActionNot>();
            f.Do<FlashActionReturn>();
        });
    });
    s.SetMember(This, "onPress", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Get("this").Member("_visible").Unless("LABEL_END");
            f.Call(This, "GetCheck", 0).Do<FlashActionNot>().Call(This, "SetCheck", 1).Do<FlashActionPop>();
            f.Call(This, "GetCheck", 0).Unless("LABEL_END");
            f.Local("question", [](A& v) {
                v.Str("_").Int(1).Get("this").Member("_name").Str("split").Do<FlashActionCallMethod>();
                v.Int(1).Do<FlashActionGetMember>();
            });
            f.Local("k", [](A& v) { v.Int(0); });
            f.Label("LABEL_LOOP");
            f.Local("o", [](A& v) {
                v.Get("this").Member("_parent");
                v.Str("cb_").Get("question").Do<FlashActionAdd2>().Str("_").Do<FlashActionAdd2>();
                v.Get("k").Do<FlashActionAdd2>().Do<FlashActionGetMember>();
            });
            f.Get("o").Do<FlashActionTypeOf>().Str("undefined").Do<FlashActionEquals2>().If("LABEL_END");
            f.Get("o").Get("this").Do<FlashActionEquals2>().If("LABEL_NEXT");
            f.Get("o").Member("_visible").Unless("LABEL_NEXT");
            f.Call(Var { "o" }, "GetCheck", 0).Unless("LABEL_NEXT");
            f.Bool(false).Call(Var { "o" }, "SetCheck", 1).Do<FlashActionPop>();
            f.Label("LABEL_NEXT");
            f.SetVar("k", [](A& v) { v.Get("k").Do<FlashActionIncrement>(); });
            f.Jump("LABEL_LOOP");
            f.Label("LABEL_END");
        });
    });
    return WritePrecompiledScript(argc, argv, script);
}
