/*
 * Writes and reads the constructs that contain action lists: the DoAction tag, function bodies and
 * With blocks. Writing goes through a memory stream first, because the size stands before the
 * content, and a failure inside is carried to the outer stream. Reading runs through the importer,
 * which creates a record by its code and lets it read itself; functions and With blocks call the
 * importer again for their bodies. Each list of plain pointers is paired with an owning list that
 * must live as long.
 */
#include "recorder/swf/FlashActionLists.h"

#include <cstring>
#include <sstream>

using namespace swfio;

namespace {

void WriteAll(std::ostream& out, const FlashActionList& actions)
{
    for (FlashActionRecord* r : actions)
        r->Write(out);
}

// Function bodies nest; a depth no script reaches marks damaged input and
// keeps the reader's recursion bounded.
constexpr int kMaxNesting = 64;
// Counted per thread, so that readers on different threads do not use up each other's depth.
thread_local int t_nesting = 0;

// The count goes up even when the depth is refused, and the destructor takes it back on every way
// out. The outermost list is level 1; level 64 still passes and level 65 fails.
struct NestingGuard {
    NestingGuard() { ++t_nesting; }
    ~NestingGuard() { --t_nesting; }
    bool TooDeep() const { return t_nesting > kMaxNesting; }
};

// A body: its byte size as a 16-bit field, then its records.
void WriteBlock(std::ostream& out, const FlashActionList& actions)
{
    std::ostringstream body;
    WriteAll(body, actions);
    std::string bytes = body.str();
    // The size field holds at most 65535. A body that is too long or has a failed record is
    // dropped whole, rather than written with a size that does not match it.
    if (!body || bytes.size() > 0xFFFF) {
        out.setstate(std::ios::failbit);
        return;
    }
    PutU16(out, static_cast<std::uint16_t>(bytes.size()));
    PutBytes(out, bytes.data(), bytes.size());
}

} // namespace

// ---- DoAction -----------------------------------------------------------

std::ostream& FlashTagDoAction::Write(std::ostream& out)
{
    std::ostringstream body;
    WriteAll(body, m_actions);
    PutU8(body, 0); // the end of the actions
    // A failed record would otherwise go unnoticed, since WriteTag gets only the bytes and not the
    // state of the body stream.
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 12, body.str());
    return out;
}

std::istream& FlashTagDoAction::Read(std::istream& in)
{
    // The result is not needed here: a failure is left in the state of the stream, which the
    // caller gets back.
    FlashActionVectorImporter().Import(in, m_actions, m_owned);
    return in;
}

// ---- DefineFunction -----------------------------------------------------

std::ostream& FlashActionDefineFunction::Write(std::ostream& out)
{
    // The 5 covers the name's closing zero, the parameter count and the code size, two bytes each.
    // The body is not part of the record's length: function "f" with parameters "a" and "b" gives
    // 1 + 5 + 2 + 2 = 10, however long its code is.
    std::size_t length = std::strlen(m_name) + 5;
    for (const char* p : m_params)
        length += std::strlen(p) + 1;
    if (!WritePayloadHeader(out, length))
        return out;
    PutString(out, m_name);
    PutU16(out, static_cast<std::uint16_t>(m_params.size()));
    for (const char* p : m_params)
        PutString(out, p);
    WriteBlock(out, m_body);
    return out;
}

std::istream& FlashActionDefineFunction::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    std::istringstream f(payload);
    std::string name;
    GetString(f, name);
    m_name = KeepText(std::move(name));
    std::uint16_t count, codeSize;
    // Every parameter takes at least its closing zero, so a count above the bytes left marks
    // damage and is refused before the loop starts.
    if (!GetU16(f, count) || count > Remaining(f)) {
        Fail(in);
        return in;
    }
    m_params.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string p;
        GetString(f, p);
        m_params.push_back(KeepText(std::move(p)));
    }
    if (!GetU16(f, codeSize)) {
        Fail(in);
        return in;
    }
    // The body follows the payload, so it is read from `in` and not from `f`.
    FlashActionVectorImporter().ImportBlock(in, m_body, m_owned, codeSize);
    return in;
}

// ---- With ---------------------------------------------------------------

std::ostream& FlashActionWith::Write(std::ostream& out)
{
    // The length 2 covers just the size field that WriteBlock puts first; the block's records come
    // after the counted payload.
    WriteHeader(out, 2);
    WriteBlock(out, m_body);
    return out;
}

std::istream& FlashActionWith::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    std::istringstream f(payload);
    std::uint16_t size;
    if (!GetU16(f, size)) {
        Fail(in);
        return in;
    }
    FlashActionVectorImporter().ImportBlock(in, m_body, m_owned, size);
    return in;
}

// ---- the reader ---------------------------------------------------------

std::unique_ptr<FlashActionRecord> FlashActionVectorImporter::CreateRecord(std::uint8_t code)
{
    // The macro expands to one case for each action without data of its own. An unknown code gets
    // the plain base record, so it is not refused at this point.
    switch (code) {
#define LINTAVO_SWF_CREATE_SIMPLE_ACTION(name, value)                                                                  \
    case value:                                                                                                        \
        return std::make_unique<FlashAction##name>();
        LINTAVO_SWF_SIMPLE_ACTIONS(LINTAVO_SWF_CREATE_SIMPLE_ACTION)
#undef LINTAVO_SWF_CREATE_SIMPLE_ACTION
    case 0x81:
        return std::make_unique<FlashActionGotoFrame>();
    case 0x83:
        return std::make_unique<FlashActionGetURL>();
    case 0x87:
        return std::make_unique<FlashActionStoreRegister>();
    case 0x88:
        return std::make_unique<FlashActionConstantPool>();
    case 0x8A:
        return std::make_unique<FlashActionWaitForFrame>();
    case 0x8B:
        return std::make_unique<FlashActionSetTarget>();
    case 0x8C:
        return std::make_unique<FlashActionGotoLabel>();
    case 0x8D:
        return std::make_unique<FlashActionWaitForFrame2>();
    case 0x94:
        return std::make_unique<FlashActionWith>();
    case 0x96:
        return std::make_unique<FlashActionPush>();
    case 0x99:
        return std::make_unique<FlashActionJump>();
    case 0x9A:
        return std::make_unique<FlashActionGetURL2>();
    case 0x9B:
        return std::make_unique<FlashActionDefineFunction>();
    case 0x9D:
        return std::make_unique<FlashActionIf>();
    case 0x9F:
        return std::make_unique<FlashActionGotoFrame2>();
    default:
        return std::make_unique<FlashActionRecord>();
    }
}

bool FlashActionVectorImporter::ReadOne(std::istream& in, std::uint8_t code, FlashActionList& actions,
                                        FlashOwnedActions& owned)
{
    // The code byte goes back because ReadFrom starts at it.
    in.unget();
    std::unique_ptr<FlashActionRecord> record = CreateRecord(code);
    record->ReadFrom(in);
    // A record that failed is freed here and enters neither list; those read before it stay in
    // both.
    if (!in)
        return false;
    actions.push_back(record.get());
    owned.push_back(std::move(record));
    return true;
}

bool FlashActionVectorImporter::Import(std::istream& in, FlashActionList& actions, FlashOwnedActions& owned)
{
    NestingGuard guard;
    if (guard.TooDeep())
        return Fail(in);
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // No end byte: the list ends with the input.
            in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
            return true;
        }
        // The end byte is consumed, so the stream then stands behind the list.
        if (c == 0)
            return true;
        if (!ReadOne(in, static_cast<std::uint8_t>(c), actions, owned))
            return false;
    }
}

bool FlashActionVectorImporter::ImportBlock(std::istream& in, FlashActionList& actions, FlashOwnedActions& owned,
                                            std::uint32_t size)
{
    NestingGuard guard;
    if (guard.TooDeep())
        return Fail(in);
    // The block is read apart, so that no record in it reaches past its
    // end. A block that the input (the tag's body) cuts short is damaged.
    std::vector<std::uint8_t> bytes;
    if (!GetBytes(in, size, bytes))
        return false;
    std::istringstream block(std::string(bytes.begin(), bytes.end()));
    for (;;) {
        int c = block.get();
        // Only the end of the bytes closes a block. Unlike in Import, a zero byte does not end the
        // list but is passed on as a code.
        if (c == std::char_traits<char>::eof())
            return true;
        // The record failed on the block's own stream, so the failure has to be set on `in` for
        // the caller to see it.
        if (!ReadOne(block, static_cast<std::uint8_t>(c), actions, owned))
            return Fail(in);
    }
}
