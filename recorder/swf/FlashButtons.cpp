#include "recorder/swf/FlashButtons.h"

#include <sstream>

using namespace swfio;

// ---- button record ------------------------------------------------------

std::ostream& FlashButtonRecord::Write(std::ostream& out)
{
    PutU8(out, m_states);
    PutU16(out, m_characterId);
    PutU16(out, m_depth);
    out << m_matrix;
    if (GetVersion() > 1) {
        m_transform.SetVersion(GetVersion());
        out << m_transform;
    }
    return out;
}

std::istream& FlashButtonRecord::Read(std::istream& in)
{
    if (!GetU8(in, m_states) || !GetU16(in, m_characterId) || !GetU16(in, m_depth))
        return in;
    in >> m_matrix;
    if (GetVersion() > 1) {
        m_transform.SetVersion(GetVersion());
        in >> m_transform;
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, FlashButtonRecord& r)
{
    return r.Write(out);
}
std::istream& operator>>(std::istream& in, FlashButtonRecord& r)
{
    return r.Read(in);
}

void FlashButtonRecordList::WriteRecords(std::ostream& body, int version) const
{
    for (FlashButtonRecord* r : m_records) {
        r->SetVersion(version);
        body << *r;
    }
    PutU8(body, 0); // the end of the records
}

bool FlashButtonRecordList::ReadRecords(std::istream& in, int version)
{
    for (;;) {
        int next = in.peek();
        if (next == std::char_traits<char>::eof())
            return Fail(in); // the records must end with their 0 byte
        if (next == 0) {
            in.get();
            return true;
        }
        auto record = std::make_unique<FlashButtonRecord>();
        record->SetVersion(version);
        if (!(in >> *record))
            return false;
        m_records.push_back(record.get());
        m_owned.push_back(std::move(record));
    }
}

namespace {
void WriteActions(std::ostream& out, const FlashActionList& actions)
{
    for (FlashActionRecord* a : actions)
        a->Write(out);
    PutU8(out, 0); // the end of the actions
}
} // namespace

// ---- DefineButton2 ------------------------------------------------------

std::ostream& FlashTagDefineButton2::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream memory;
    WriteRecords(memory, 2);
    std::size_t recordsLength = static_cast<std::size_t>(memory.tellp());
    // The action offset is a 16-bit field.
    if (!m_conditions.empty() && recordsLength + 2 > 0xFFFF)
        memory.setstate(std::ios::failbit);
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        std::ostringstream entry;
        PutU16(entry, m_conditions[i].condition);
        WriteActions(entry, m_conditions[i].actions);
        std::string bytes = entry.str();
        // The size counts from the size field to the next entry; the last
        // entry has 0.
        bool last = i + 1 == m_conditions.size();
        if (!last && bytes.size() + 2 > 0xFFFF)
            memory.setstate(std::ios::failbit);
        PutU16(memory, last ? 0 : static_cast<std::uint16_t>(bytes.size() + 2));
        PutBytes(memory, bytes.data(), bytes.size());
    }
    if (!memory)
        out.setstate(std::ios::failbit);
    std::string bytes = memory.str();
    out << FlashTagHeader(34, static_cast<std::uint32_t>(bytes.size() + 5));
    PutU16(out, GetID());
    PutU8(out, m_trackAsMenu ? 1 : 0);
    // The action offset counts from its own field to the first condition.
    PutU16(out, m_conditions.empty() ? 0 : static_cast<std::uint16_t>(recordsLength + 2));
    PutBytes(out, bytes.data(), bytes.size());
    return out;
}

std::istream& FlashTagDefineButton2::Read(std::istream& in)
{
    std::uint16_t id, offset;
    std::uint8_t menu;
    if (!GetU16(in, id) || !GetU8(in, menu) || !GetU16(in, offset))
        return in;
    SetID(id);
    m_trackAsMenu = menu == 1;
    if (!ReadRecords(in, 2) || offset == 0)
        return in;
    for (;;) {
        std::uint16_t size, condition;
        if (!GetU16(in, size) || !GetU16(in, condition))
            return in;
        // An entry other than the last one is read within its size.
        std::istringstream bounded;
        std::istream* source = &in;
        if (size != 0) {
            std::vector<std::uint8_t> bytes;
            if (size < 4 || !GetBytes(in, size - 4u, bytes)) {
                Fail(in);
                return in;
            }
            bounded.str(std::string(bytes.begin(), bytes.end()));
            source = &bounded;
        }
        FlashActionList actions;
        if (!FlashActionVectorImporter().Import(*source, actions, m_ownedActions)) {
            Fail(in);
            return in;
        }
        AddActionCondition(actions, condition);
        if (size == 0)
            return in;
    }
}

// ---- DefineButton -------------------------------------------------------

std::ostream& FlashTagDefineButton::Write(std::ostream& out)
{
    if (!CheckID(out))
        return out;
    std::ostringstream memory;
    WriteRecords(memory, 0);
    WriteActions(memory, m_actions);
    if (!memory)
        out.setstate(std::ios::failbit);
    std::string bytes = memory.str();
    out << FlashTagHeader(7, static_cast<std::uint32_t>(bytes.size() + 2));
    PutU16(out, GetID());
    PutBytes(out, bytes.data(), bytes.size());
    return out;
}

std::istream& FlashTagDefineButton::Read(std::istream& in)
{
    std::uint16_t id;
    if (!GetU16(in, id))
        return in;
    SetID(id);
    if (ReadRecords(in, 0))
        FlashActionVectorImporter().Import(in, m_actions, m_ownedActions);
    return in;
}
