/*
 * Keeps a list of entries, each a record, a bare label or a branch still tied to a label's name,
 * and turns it into bytes or hands its records to a tag or function. The emitting methods first
 * call ResolveOffsets, which gets each distance from FindOffset; that writes the records in
 * between to a memory stream and counts the bytes. Resolving is final, so all labels must be in
 * place before the first emit. Errors go to hooks shared by the whole process, after which the
 * work goes on.
 */
#include "recorder/swf/ActionSequence.h"

#include <windows.h>
#undef GetClassName // the records have a GetClassName of their own

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The message box hands the text to the process's responder: the window
// system's dialog in a program, a recording responder in tests, standard
// error where neither is installed.
void DefaultShow(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK);
}

// Linux gives the tracing process's id in the TracerPid line, and 0 when there is none. If the
// file cannot be opened, the loop does not run and the answer is false.
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the 10 characters of "TracerPid:"; atoi skips the white space
        // before it.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

// Stops in an attached debugger; without one the program goes on, since a
// trap signal would end it.
void DefaultBreak()
{
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

// Neither member is ever null, since SetActionErrorHooks replaces a null by its default;
// ProgrammingError therefore calls both untested.
ActionErrorHooks g_hooks { DefaultShow, DefaultBreak };

// The format must hold exactly one %s, for the argument. A message longer than 511 characters is
// cut.
void ProgrammingError(const char* format, const char* argument)
{
    char text[512];
    std::snprintf(text, sizeof text, format, argument);
    g_hooks.show(text, "Error");
    g_hooks.breakIntoDebugger();
}

// Stands in for a branch whose offset does not fit its 16-bit field: writing
// it fails the output, so a movie with such a script is never taken as
// written.
class FlashActionBranchOutOfRange : public FlashActionRecord {
public:
    std::ostream& Write(std::ostream& out) override
    {
        // No byte is written; the failed state is the whole signal. Tags and function bodies test
        // their own body stream for it and pass it on to the outer stream.
        out.setstate(std::ios::failbit);
        return out;
    }
    const char* GetClassName() const override { return "FlashActionBranchOutOfRange"; }
};

} // namespace

ActionErrorHooks SetActionErrorHooks(ActionErrorHooks hooks)
{
    ActionErrorHooks old = g_hooks;
    g_hooks.show = hooks.show ? hooks.show : DefaultShow;
    g_hooks.breakIntoDebugger = hooks.breakIntoDebugger ? hooks.breakIntoDebugger : DefaultBreak;
    return old;
}

CActionSequence::~CActionSequence()
{
    Clear();
}

void CActionSequence::AddAction(FlashActionRecord* record, bool owned)
{
    m_entries.push_back({ record, {}, owned });
}

// The copied entries share the records but do not own them, so `other` must not be cleared or
// destroyed before this sequence's last emit.
void CActionSequence::AddSequence(const CActionSequence& other)
{
    std::vector<Entry> entries = other.m_entries; // `other` may be this sequence
    for (const Entry& e : entries)
        m_entries.push_back({ e.record, e.label, false });
}

// Resolving comes first because it puts new records in place of the labelled branches; pointers
// taken earlier would lead to branches with the placeholder offset.
void CActionSequence::AppendToDefineFunction(FlashActionDefineFunction& function)
{
    ResolveOffsets();
    for (const Entry& e : m_entries)
        if (e.record)
            function.AddAction(e.record);
}

void CActionSequence::AppendToDoAction(FlashTagDoAction& tag)
{
    ResolveOffsets();
    for (const Entry& e : m_entries)
        if (e.record)
            tag.AddAction(e.record);
}

// Label entries hold a null record, which delete ignores. Tags and functions filled from this
// sequence are left with dangling pointers to the records it owned.
void CActionSequence::Clear()
{
    for (Entry& e : m_entries)
        if (e.owned)
            delete e.record;
    m_entries.clear();
    m_texts.clear();
}

bool CActionSequence::AddLabel(const char* name)
{
    if (!name)
        return false;
    for (const Entry& e : m_entries) {
        if (!e.record && e.label && *e.label == name) {
            ProgrammingError("The action label '%s' was defined multiple times", name);
            return false;
        }
    }
    m_entries.push_back({ nullptr, std::string(name), true });
    return true;
}

bool CActionSequence::AddBranch(FlashActionBranch* branch, const char* label)
{
    m_entries.push_back({ branch, std::string(label), true });
    return true;
}

bool CActionSequence::AddJump(const char* label)
{
    // The null test runs before the branch is allocated. The 0 is a placeholder until
    // ResolveOffsets.
    return label && AddBranch(new FlashActionJump(0), label);
}

bool CActionSequence::AddIf(const char* label)
{
    return label && AddBranch(new FlashActionIf(0), label);
}

// Twelve bytes hold the longest value, "-2147483648", with its closing zero. The buffers lie on
// the heap, so a returned pointer stays valid until Clear even when m_texts grows.
const char* CActionSequence::FormatNumber(std::int32_t value)
{
    auto text = std::make_unique<char[]>(12);
    std::snprintf(text.get(), 12, "%d", static_cast<int>(value));
    m_texts.push_back(std::move(text));
    return m_texts.back().get();
}

namespace {
// The closing zero counts: "ab" gives 3.
std::uint16_t TextBytes(const char* text)
{
    return static_cast<std::uint16_t>(std::strlen(text) + 1);
}
} // namespace

bool CActionSequence::AddSetArrayVariable(const char* name, std::uint32_t count, const char* const* values)
{
    if (!name || count == 0 || !values)
        return false;
    Own(new FlashActionPush(PushString, name, TextBytes(name)));
    // InitArray pops the count and then element 0 first, so the values go on in reverse: "a", "b"
    // is pushed as name, "b", "a", "2". The name stays beneath for SetVariable.
    for (std::uint32_t i = count; i-- > 0;)
        Own(new FlashActionPush(PushString, values[i], TextBytes(values[i])));
    const char* countText = FormatNumber(static_cast<std::int32_t>(count));
    Own(new FlashActionPush(PushString, countText, TextBytes(countText)));
    Own(new FlashActionInitArray());
    Own(new FlashActionSetVariable());
    return true;
}

void CActionSequence::AddGetArrayElement(const char* name, std::int32_t index)
{
    Own(new FlashActionPush(PushString, name, TextBytes(name)));
    // Replaces the name on the stack by the array itself, which GetMember then takes together with
    // the index.
    Own(new FlashActionGetVariable());
    const char* indexText = FormatNumber(index);
    Own(new FlashActionPush(PushString, indexText, TextBytes(indexText)));
    Own(new FlashActionGetMember());
}

std::uint16_t CActionSequence::GetCount() const
{
    return static_cast<std::uint16_t>(m_entries.size());
}

std::uint32_t CActionSequence::MeasureRange(std::size_t first, std::size_t last) const
{
    std::ostringstream s;
    for (std::size_t i = first; i < last && i < m_entries.size(); ++i)
        if (m_entries[i].record)
            m_entries[i].record->Write(s);
    return static_cast<std::uint32_t>(s.str().size());
}

std::uint32_t CActionSequence::GetByteSize() const
{
    return MeasureRange(0, m_entries.size());
}

std::uint16_t CActionSequence::GetSize() const
{
    return static_cast<std::uint16_t>(GetByteSize());
}

std::ostream& CActionSequence::Write(std::ostream& out)
{
    ResolveOffsets();
    for (const Entry& e : m_entries)
        if (e.record)
            e.record->Write(out);
    return out;
}

// With a label, a one-byte action and a five-byte Jump in that order, the way back covers the Jump
// too and gives -6. If the label follows the action and the Jump comes first, the offset is 1.
bool CActionSequence::FindOffset(std::size_t branch, const std::string& label, std::int64_t& offset) const
{
    std::size_t target = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].record && m_entries[i].label == label) {
            target = i;
            break;
        }
    }
    if (target == m_entries.size()) {
        ProgrammingError("The referenced action label '%s' was not found.", label.c_str());
        return false;
    }
    // Counted from the end of the branch record to the first record after
    // the label.
    offset = target < branch ? -static_cast<std::int64_t>(MeasureRange(target, branch + 1))
                             : static_cast<std::int64_t>(MeasureRange(branch + 1, target));
    if (offset < INT16_MIN || offset > INT16_MAX) {
        ProgrammingError("The branch to the action label '%s' is out of range.", label.c_str());
        return false;
    }
    return true;
}

// Gives 0 for a missing label and for a distance out of range alike.
std::int16_t CActionSequence::GetBranchOffset(std::size_t branch, const std::string& label)
{
    std::int64_t offset;
    return FindOffset(branch, label, offset) ? static_cast<std::int16_t>(offset) : 0;
}

void CActionSequence::ResolveOffsets()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        // Only a branch not yet resolved has both a record and a label, so a second emit leaves
        // finished branches alone.
        if (!e.record || !e.label)
            continue;
        bool isJump = dynamic_cast<FlashActionJump*>(e.record) != nullptr;
        bool isIf = dynamic_cast<FlashActionIf*>(e.record) != nullptr;
        if (!isJump && !isIf) {
            ProgrammingError("Offsets do not apply to objects of '%s'.", e.record->GetClassName());
            continue;
        }
        std::int64_t offset = 0;
        FlashActionRecord* resolved;
        // A missing label leaves the offset at 0 and yields a branch to the very next record; a
        // nonzero offset with a failure means the distance was too large.
        if (!FindOffset(i, *e.label, offset) && offset != 0)
            resolved = new FlashActionBranchOutOfRange();
        else if (isJump)
            resolved = new FlashActionJump(static_cast<std::int16_t>(offset));
        else
            resolved = new FlashActionIf(static_cast<std::int16_t>(offset));
        // The old branch is not deleted here, as a sequence filled by AddSequence may still point
        // to it.
        if (e.owned)
            Hold(e.record);
        e.record = resolved;
        e.label.reset();
        e.owned = true;
    }
}
