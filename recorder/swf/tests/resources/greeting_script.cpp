// The tests' own precompiled script: trace("hi") through the constant pool.
#include "recorder/swf/scripts/PrecompiledScript.h"

int main(int argc, char** argv)
{
    CActionSequence script;
    script.AddAction(new FlashActionConstantPool("hi", nullptr), true);
    script.AddAction(new FlashActionPushEx(PushConstant8, 0), true);
    script.AddAction(new FlashActionTrace, true);
    return WritePrecompiledScript(argc, argv, script);
}
