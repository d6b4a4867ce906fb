// es(score, id): the score verification code the e-mail result button of a
// quiz sends, made by the scheme of recorder/quiz/QuizScoreCode.h, whose
// constants this program takes (the movie's code and the verifier cannot
// drift apart):
//
//     function es(score, id) {
//         var s = Math.floor(Number(score));  held in 0..kQuizCodeMaxScore (NaN: 0)
//         var uid = id >= 1 && id <= kQuizCodeMaxIdentifier ? Math.floor(id) : 0;
//         var b = new Array();                 // the letters' offsets from "A"
//         for (var i = 0; i < kQuizCodeBodyLength; i++) b[i] = random(26);
//         var p1 = (b[kQuizCodeKeyPosition] % kQuizCodeModulus + kQuizCodeFirstOffset) % kQuizCodeBodyLength;
//         var f = p1 + 1;
//         var p2 = (p1 + b[f] % kQuizCodeModulus + kQuizCodeSecondOffset) % kQuizCodeBodyLength;
//         b[p1] = 2 * Math.floor(s / 10);
//         b[p2] = 2 * (s % 10) + random(2);
//         var sum = uid;
//         for (i = 0; i < kQuizCodeBodyLength; i++) sum += 65 + b[i];
//         if (sum % kQuizCodeCheckFactor != 0) {
//             var k = kQuizCodeBodyLength - 1;
//             while (k == kQuizCodeKeyPosition || k == f || k == p1 || k == p2) k--;
//             if (b[k] == 25) { b[k]--; sum--; } else { b[k]++; sum++; }
//         }
//         var code = "";
//         for (i = 0; i < kQuizCodeBodyLength; i++) code += chr(65 + b[i]);
//         var n = sum / kQuizCodeCheckFactor, digits = "";
//         for (i = 0; i < kQuizCodeCheckLength; i++) { digits = chr(65 + n % 10) + digits; n = Math.floor(n / 10); }
//         return code + digits;
//     }
#include "recorder/quiz/QuizScoreCode.h"
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

namespace {

using A = ScriptAssembler;

// Math.floor(<value pushed by `value`>)
template <typename F>
void Floor(A& a, F value)
{
    value(a);
    a.Call(Var { "Math" }, "floor", 1);
}

// b[<index pushed by `index`>]
template <typename F>
void Letter(A& a, F index)
{
    a.Get("b");
    index(a);
    a.Do<FlashActionGetMember>();
}

// for (i = 0; i < count; i++) body
template <typename F>
void Loop(A& a, const char* label, int count, F body)
{
    const std::string begin = std::string(label) + "_BEGIN", end = std::string(label) + "_END";
    a.SetVar("i", [](A& v) { v.Int(0); });
    a.Label(begin.c_str());
    a.Get("i").Int(count).Do<FlashActionLess2>().Unless(end.c_str());
    body(a);
    a.SetVar("i", [](A& v) { v.Get("i").Do<FlashActionIncrement>(); });
    a.Jump(begin.c_str());
    a.Label(end.c_str());
}

// Sets `name` to 0 when it is below `low`, above `high` or not a number,
// so only whole numbers in range come through.
void Hold(A& f, const char* name, std::int32_t low, std::int32_t high, std::int32_t outside, const char* label)
{
    f.Get(name).Int(low).Do<FlashActionLess2>();
    f.Int(high).Get(name).Do<FlashActionLess2>().Do<FlashActionOr>();
    f.Get(name).Get(name).Do<FlashActionEquals2>().Do<FlashActionNot>().Do<FlashActionOr>().Unless(label);
    f.SetVar(name, [outside](A& v) { v.Int(outside); });
    f.Label(label);
}

// The position after `from` given by the letter at `key`:
// (from + b[key] % modulus + offset) % body length.
template <typename K>
void Position(A& a, std::int32_t from, const char* fromVariable, K key, std::int32_t offset)
{
    if (fromVariable)
        a.Get(fromVariable);
    else
        a.Int(from);
    Letter(a, key);
    a.Int(kQuizCodeModulus).Do<FlashActionModulo>().Do<FlashActionAdd2>();
    a.Int(offset).Do<FlashActionAdd2>().Int(kQuizCodeBodyLength).Do<FlashActionModulo>();
}

void Body(A& f)
{
    f.Local("s", [](A& v) { Floor(v, [](A& w) { w.Get("score").Do<FlashActionToNumber>(); }); });
    f.Get("s").Int(0).Do<FlashActionLess2>().Get("s").Get("s").Do<FlashActionEquals2>().Do<FlashActionNot>();
    f.Do<FlashActionOr>().Unless("LABEL_NOT_LOW");
    f.SetVar("s", [](A& v) { v.Int(0); });
    f.Label("LABEL_NOT_LOW");
    f.Int(kQuizCodeMaxScore).Get("s").Do<FlashActionLess2>().Unless("LABEL_NOT_HIGH");
    f.SetVar("s", [](A& v) { v.Int(kQuizCodeMaxScore); });
    f.Label("LABEL_NOT_HIGH");
    f.Local("uid", [](A& v) { Floor(v, [](A& w) { w.Get("id").Do<FlashActionToNumber>(); }); });
    Hold(f, "uid", 1, static_cast<std::int32_t>(kQuizCodeMaxIdentifier), 0, "LABEL_UID_HELD");

    f.Local("b", [](A& v) { v.Int(0).Str("Array").Do<FlashActionNewObject>(); });
    f.Local("i", [](A& v) { v.Int(0); });
    Loop(f, "LABEL_RANDOM", kQuizCodeBodyLength,
         [](A& a) { a.Get("b").Get("i").Int(26).Do<FlashActionRandomNumber>().Do<FlashActionSetMember>(); });
    f.Local("p1", [](A& v) {
        Position(
            v, 0, nullptr, [](A& w) { w.Int(kQuizCodeKeyPosition); }, kQuizCodeFirstOffset);
    });
    f.Local("f", [](A& v) { v.Get("p1").Int(1).Do<FlashActionAdd2>(); });
    f.Local("p2", [](A& v) {
        Position(
            v, 0, "p1", [](A& w) { w.Get("f"); }, kQuizCodeSecondOffset);
    });
    // b[p1] = 2 * floor(s / 10); b[p2] = 2 * (s % 10) + random(2)
    f.Get("b").Get("p1").Int(2);
    Floor(f, [](A& w) { w.Get("s").Int(10).Do<FlashActionDivide>(); });
    f.Do<FlashActionMultiply>().Do<FlashActionSetMember>();
    f.Get("b").Get("p2").Int(2).Get("s").Int(10).Do<FlashActionModulo>().Do<FlashActionMultiply>();
    f.Int(2).Do<FlashActionRandomNumber>().Do<FlashActionAdd2>().Do<FlashActionSetMember>();

    f.Local("sum", [](A& v) { v.Get("uid"); });
    Loop(f, "LABEL_SUM", kQuizCodeBodyLength, [](A& a) {
        a.SetVar("sum", [](A& v) {
            v.Get("sum").Int('A').Do<FlashActionAdd2>();
            Letter(v, [](A& w) { w.Get("i"); });
            v.Do<FlashActionAdd2>();
        });
    });
    f.Get("sum").Int(kQuizCodeCheckFactor).Do<FlashActionModulo>().Int(0).Do<FlashActionEquals2>();
    f.If("LABEL_EVEN");
    f.Local("k", [](A& v) { v.Int(kQuizCodeBodyLength - 1); });
    f.Label("LABEL_FREE_LETTER");
    for (const char* taken : { "f", "p1", "p2" }) {
        f.Get("k").Get(taken).Do<FlashActionEquals2>().If("LABEL_TAKEN");
    }
    f.Get("k").Int(kQuizCodeKeyPosition).Do<FlashActionEquals2>().If("LABEL_TAKEN");
    f.Jump("LABEL_FOUND");
    f.Label("LABEL_TAKEN");
    f.SetVar("k", [](A& v) { v.Get("k").Do<FlashActionDecrement>(); });
    f.Jump("LABEL_FREE_LETTER");
    f.Label("LABEL_FOUND");
    f.Local("step", [](A& v) { v.Int(1); });
    Letter(f, [](A& w) { w.Get("k"); });
    f.Int(25).Do<FlashActionEquals2>().Unless("LABEL_STEP");
    f.SetVar("step", [](A& v) { v.Int(-1); });
    f.Label("LABEL_STEP");
    f.Get("b").Get("k");
    Letter(f, [](A& w) { w.Get("k"); });
    f.Get("step").Do<FlashActionAdd2>().Do<FlashActionSetMember>();
    f.SetVar("sum", [](A& v) { v.Get("sum").Get("step").Do<FlashActionAdd2>(); });
    f.Label("LABEL_EVEN");

    f.Local("code", [](A& v) { v.Str(""); });
    Loop(f, "LABEL_LETTERS", kQuizCodeBodyLength, [](A& a) {
        a.SetVar("code", [](A& v) {
            v.Get("code");
            Letter(v, [](A& w) { w.Get("i"); });
            v.Int('A').Do<FlashActionAdd2>().Do<FlashActionAsciiToChar>().Do<FlashActionAdd2>();
        });
    });
    f.Local("n", [](A& v) { v.Get("sum").Int(kQuizCodeCheckFactor).Do<FlashActionDivide>(); });
    f.Local("digits", [](A& v) { v.Str(""); });
    Loop(f, "LABEL_DIGITS", kQuizCodeCheckLength, [](A& a) {
        a.SetVar("digits", [](A& v) {
            v.Get("n").Int(10).Do<FlashActionModulo>().Int('A').Do<FlashActionAdd2>().Do<FlashActionAsciiToChar>();
            v.Get("digits").Do<FlashActionAdd2>();
        });
        a.SetVar("n", [](A& v) { Floor(v, [](A& w) { w.Get("n").Int(10).Do<FlashActionDivide>(); }); });
    });
    f.Get("code").Get("digits").Do<FlashActionAdd2>().Do<FlashActionReturn>();
}

} // namespace

int main(int argc, char** argv)
{
    CActionSequence body;
    A f(body);
    Body(f);
    CActionSequence script;
    script.AddAction(new FlashActionConstantPool(), true);
    auto* function = new FlashActionDefineFunction("es", "score", "id", nullptr);
    body.AppendToDefineFunction(*function);
    script.AddAction(function, true);
    return WritePrecompiledScript(argc, argv, script);
}
