// GetFlvFileName(): the name of the FLV file the player movie plays, found
// beside the movie under the movie's own name: the movie's URL from its
// last "/" on, with the part from its last "." replaced by ".flv" (a name
// without a dot gets ".flv" added).
//
//     function GetFlvFileName() {
//         var u = _root._url;
//         var name = u.substr(u.lastIndexOf("/") + 1);
//         var d = name.lastIndexOf(".");
//         if (d >= 0) name = name.substr(0, d);
//         return name + ".flv";
//     }
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

int main(int argc, char** argv)
{
    CActionSequence body;
    ScriptAssembler s(body);
    s.Local("u", [](ScriptAssembler& a) { a.Get("_root").Member("_url"); });
    s.Local("name", [](ScriptAssembler& a) {
        a.Str("/").Call(Var { "u" }, "lastIndexOf", 1).Int(1).Do<FlashActionAdd2>();
        a.Call(Var { "u" }, "substr", 1);
    });
    s.Local("d", [](ScriptAssembler& a) { a.Str(".").Call(Var { "name" }, "lastIndexOf", 1); });
    s.Get("d").Int(0).Do<FlashActionLess2>().If("LABEL_NO_EXTENSION");
    s.SetVar("name", [](ScriptAssembler& a) { a.Get("d").Int(0).Call(Var { "name" }, "substr", 2); });
    s.Label("LABEL_NO_EXTENSION");
    s.Get("name").Str(".flv").Do<FlashActionAdd2>().Do<FlashActionReturn>();

    CActionSequence script;
    script.AddAction(new FlashActionConstantPool(), true);
    auto* function = new FlashActionDefineFunction("GetFlvFileName", nullptr);
    body.AppendToDefineFunction(*function);
    script.AddAction(function, true);
    return WritePrecompiledScript(argc, argv, script);
}
