// The body of the player movie's printScreen(): prints the whole movie as
// one page.
//
//     var pj = new PrintJob();
//     if (pj.start()) { pj.addPage(_root); pj.send(); }
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

int main(int argc, char** argv)
{
    CActionSequence script;
    ScriptAssembler s(script);
    s.Do<FlashActionConstantPool>();
    s.Local("pj", [](ScriptAssembler& a) { a.Int(0).Str("PrintJob").Do<FlashActionNewObject>(); });
    s.Call(Var { "pj" }, "start", 0).Unless("LABEL_NOT_STARTED");
    s.Get("_root").Call(Var { "pj" }, "addPage", 1).Do<FlashActionPop>();
    s.Call(Var { "pj" }, "send", 0).Do<FlashActionPop>();
    s.Label("LABEL_NOT_STARTED");
    return WritePrecompiledScript(argc, argv, script);
}
