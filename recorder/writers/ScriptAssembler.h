// A thin writer of ActionScript bytecode over CActionSequence, shared by the
// movie builder and the programs that assemble the movies' precompiled
// scripts at build time. Every record it adds is owned by the sequence.
//
// Calls follow the stack order of the bytecode: arguments are pushed last
// first, then their count, then (for a method) the object and the method's
// name. Labels get a suffix given at construction, so that two emissions
// into one sequence never share a label.
#pragma once

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashActionLists.h"

#include <cstdint>
#include <string>

class ScriptAssembler {
public:
    explicit ScriptAssembler(CActionSequence& seq, std::string labelSuffix = {})
        : m_seq(seq)
        , m_suffix(std::move(labelSuffix))
    {
    }

    CActionSequence& Sequence() { return m_seq; }

    ScriptAssembler& Str(const char* text) { return Add(new FlashActionPushEx(text)); }
    ScriptAssembler& Int(std::int32_t value) { return Add(new FlashActionPushEx(PushInteger, value)); }
    ScriptAssembler& Num(double value) { return Add(new FlashActionPushEx(value)); }
    ScriptAssembler& Bool(bool value) { return Add(new FlashActionPushEx(PushBoolean, value ? 1 : 0)); }
    ScriptAssembler& Null() { return Add(new FlashActionPushEx(PushNull, 0)); }

    template <typename Record, typename... Args>
    ScriptAssembler& Do(Args&&... args)
    {
        return Add(new Record(std::forward<Args>(args)...));
    }

    // The value of a variable (a dotted path such as "_parent.ns" works
    // too, as GetVariable resolves it).
    ScriptAssembler& Get(const char* name) { return Str(name).Do<FlashActionGetVariable>(); }
    // <object on the stack>.member
    ScriptAssembler& Member(const char* member) { return Str(member).Do<FlashActionGetMember>(); }
    // The variable `name` = the value on the stack (pushed by `value`).
    template <typename F>
    ScriptAssembler& SetVar(const char* name, F value)
    {
        Str(name);
        value(*this);
        return Do<FlashActionSetVariable>();
    }
    template <typename F>
    ScriptAssembler& Local(const char* name, F value)
    {
        Str(name);
        value(*this);
        return Do<FlashActionDefineLocal>();
    }
    // object.member = value, the object pushed by `object`.
    template <typename O, typename F>
    ScriptAssembler& SetMember(O object, const char* member, F value)
    {
        object(*this);
        Str(member);
        value(*this);
        return Do<FlashActionSetMember>();
    }
    // Calls the method of the object that `object` pushes with `count`
    // arguments already on the stack; the result stays on the stack.
    template <typename O>
    ScriptAssembler& Call(O object, const char* method, std::int32_t count)
    {
        Int(count);
        object(*this);
        Str(method);
        return Do<FlashActionCallMethod>();
    }
    // Calls the function `name` with `count` arguments already pushed.
    ScriptAssembler& CallFunction(const char* name, std::int32_t count)
    {
        Int(count).Str(name);
        return Do<FlashActionCallFunction>();
    }

    ScriptAssembler& Label(const char* name)
    {
        m_seq.AddLabel((name + m_suffix).c_str());
        return *this;
    }
    ScriptAssembler& Jump(const char* label)
    {
        m_seq.AddJump((label + m_suffix).c_str());
        return *this;
    }
    // Branches when the value on the stack is true.
    ScriptAssembler& If(const char* label)
    {
        m_seq.AddIf((label + m_suffix).c_str());
        return *this;
    }
    // Branches when the value on the stack is false.
    ScriptAssembler& Unless(const char* label) { return Do<FlashActionNot>().If(label); }

    // Appends a function definition (anonymous when the name is empty: it
    // leaves the function on the stack) of at most one parameter, whose
    // body `build` writes. The body is kept by the sequence; names are
    // literals, which the record keeps without copying.
    template <typename F>
    ScriptAssembler& Function(const char* name, const char* parameter, F build)
    {
        CActionSequence* body = m_seq.Hold(new CActionSequence);
        ScriptAssembler inner(*body);
        build(inner);
        auto* function = new FlashActionDefineFunction(name, parameter, nullptr);
        body->AppendToDefineFunction(*function);
        return Add(function);
    }

private:
    ScriptAssembler& Add(FlashActionRecord* record)
    {
        m_seq.AddAction(record, true);
        return *this;
    }

    CActionSequence& m_seq;
    std::string m_suffix;
};

// Pushes a variable, for the object arguments of the assembler's calls.
struct Var {
    const char* name;
    void operator()(ScriptAssembler& a) const { a.Get(name); }
};
