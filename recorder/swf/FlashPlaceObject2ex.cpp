/*
 * Writes and reads a placement tag whose base fields may be followed by a list of clip actions.
 * Write gathers the whole body in memory first, because the tag header in front of it needs the
 * length. Read lets the base class take its fields, then rebuilds the list through AddClipAction
 * and keeps the new sequences in m_owned.
 */
#include "recorder/swf/FlashPlaceObject2ex.h"

#include <sstream>

using namespace swfio;

std::ostream& FlashTagPlaceObject2ex::Write(std::ostream& out)
{
    std::ostringstream body;
    WriteFields(body, m_hasClipActions);
    if (m_hasClipActions) {
        PutU16(body, 0); // reserved
        PutU32(body, m_allEvents);
        for (const ClipAction& action : m_clipActions) {
            std::ostringstream actions;
            action.sequence->Write(actions);
            if (!actions)
                body.setstate(std::ios::failbit);
            std::string bytes = actions.str();
            PutU32(body, action.events);
            // The size counts the zero end byte too: 10 bytes of actions are stored with a size of
            // 11.
            PutU32(body, static_cast<std::uint32_t>(bytes.size() + 1));
            PutBytes(body, bytes.data(), bytes.size());
            PutU8(body, 0); // the end of the actions
        }
        PutU32(body, 0); // the end of the clip actions
    }
    if (!body)
        out.setstate(std::ios::failbit);
    WriteTag(out, 26, body.str());
    return out;
}

std::istream& FlashTagPlaceObject2ex::Read(std::istream& in)
{
    // Peeked before the base class consumes this byte; its bit 0x80 says that clip actions follow
    // the base fields.
    int flags = in.peek();
    FlashTagPlaceObject2::Read(in);
    if (!in || flags == std::char_traits<char>::eof() || !(flags & 0x80))
        return in;
    if (!ReadClipActions(in))
        Fail(in);
    return in;
}

bool FlashTagPlaceObject2ex::ReadClipActions(std::istream& in)
{
    std::uint16_t reserved;
    std::uint32_t all;
    if (!GetU16(in, reserved) || !GetU32(in, all))
        return false;
    m_hasClipActions = true;
    m_clipActions.clear();
    m_allEvents = 0;
    for (;;) {
        std::uint32_t events, size;
        if (!GetU32(in, events))
            return false;
        if (events == 0)
            return true;
        std::vector<std::uint8_t> bytes;
        if (!GetU32(in, size) || !GetBytes(in, size, bytes))
            return false;
        // A stream over this record's bytes alone keeps the importer from running on into the next
        // record.
        std::istringstream record(std::string(bytes.begin(), bytes.end()));
        // A key-press event carries its key code before the actions.
        if (events & 0x00020000)
            record.get();
        FlashActionList actions;
        FlashOwnedActions owned;
        if (!FlashActionVectorImporter().Import(record, actions, owned))
            return false;
        auto sequence = std::make_unique<CActionSequence>();
        for (std::unique_ptr<FlashActionRecord>& r : owned)
            sequence->AddAction(r.release(), true);
        // The list holds a bare pointer; it stays valid because moving the unique_ptr into m_owned
        // does not move the sequence.
        AddClipAction(static_cast<std::uint16_t>(events), sequence.get());
        m_owned.push_back(std::move(sequence));
    }
}
