/*
 * Writes action records as bytes and parses them back. A writer sends the code and payload length
 * first, then the fields; where the size depends on text or value bytes it goes through
 * WritePayloadHeader and stops when that refuses. Readers with fields take the whole payload
 * through ReadPayload and parse it from a string, so the input already stands behind the record by
 * then. Text that was read goes through KeepText, because the records hold bare pointers.
 */
#include "recorder/swf/FlashActions.h"

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace swfio;

// ---- base and generic record --------------------------------------------

void FlashActionRecord::WriteHeader(std::ostream& out, std::uint16_t length) const
{
    PutU8(out, static_cast<std::uint8_t>(m_code));
    // Codes below 0x80 consist of the code byte alone, so the length passed in is dropped for
    // them; code 0x81 with length 2 gives a three-byte header.
    if (m_code >= 0x80)
        PutU16(out, length);
}

bool FlashActionRecord::WritePayloadHeader(std::ostream& out, std::size_t length) const
{
    // The test comes before the narrowing cast, which would turn 65536 into 0. A length of 65535
    // still passes; a caller that gets false must write no payload.
    if (length > 0xFFFF) {
        out.setstate(std::ios::failbit);
        return false;
    }
    WriteHeader(out, static_cast<std::uint16_t>(length));
    return true;
}

bool FlashActionRecord::ReadHeader(std::istream& in)
{
    std::uint8_t code;
    if (!GetU8(in, code))
        return false;
    m_code = code;
    // Cleared first because a code below 0x80 carries no length field and would otherwise keep the
    // length of an earlier read.
    m_length = 0;
    if (code >= 0x80 && !GetU16(in, m_length))
        return false;
    return true;
}

bool FlashActionRecord::ReadPayload(std::istream& in, std::string& payload)
{
    if (!ReadHeader(in))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!GetBytes(in, m_length, bytes))
        return false;
    payload.assign(bytes.begin(), bytes.end());
    return true;
}

const char* FlashActionRecord::KeepText(std::string text)
{
    // The deque matters: push_back leaves its existing strings in place, so pointers handed out
    // earlier stay valid. In a vector, growth would move the strings and could leave pointers to
    // short texts dangling.
    m_texts.push_back(std::move(text));
    return m_texts.back().c_str();
}

std::ostream& FlashActionRecord::Write(std::ostream& out)
{
    WriteHeader(out, m_length);
    PutBytes(out, m_data, m_data ? m_length : 0);
    return out;
}

std::istream& FlashActionRecord::ReadFrom(std::istream& in)
{
    if (!ReadHeader(in))
        return in;
    // Cleared so that an empty or incomplete payload does not leave a pointer to bytes of an
    // earlier read.
    m_data = nullptr;
    if (m_length > 0 && GetBytes(in, m_length, m_raw))
        m_data = m_raw.data();
    return in;
}

// ---- records with a payload ---------------------------------------------

namespace {

// A payload that lacks one of its fixed fields is a damaged record.
template <typename Parse>
std::istream& ParseFields(std::istream& in, const std::string& payload, Parse parse)
{
    std::istringstream fields(payload);
    // The fields have a stream of their own, so a failed parse must be carried over to the input
    // by hand. Payload bytes left over after the parse are ignored.
    if (!parse(fields))
        Fail(in);
    return in;
}

} // namespace

std::ostream& FlashActionGotoFrame::Write(std::ostream& out)
{
    WriteHeader(out, 2);
    PutU16(out, m_frame);
    return out;
}

std::istream& FlashActionGotoFrame::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    return ParseFields(in, payload, [&](std::istream& f) { return GetU16(f, m_frame); });
}

std::ostream& FlashActionGetURL::Write(std::ostream& out)
{
    if (!WritePayloadHeader(out, std::strlen(m_url) + 1 + std::strlen(m_target) + 1))
        return out;
    PutString(out, m_url);
    PutString(out, m_target);
    return out;
}

std::istream& FlashActionGetURL::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    std::istringstream f(payload);
    std::string url, target;
    GetString(f, url);
    GetString(f, target);
    m_url = KeepText(std::move(url));
    m_target = KeepText(std::move(target));
    return in;
}

std::ostream& FlashActionStoreRegister::Write(std::ostream& out)
{
    WriteHeader(out, 1);
    PutU8(out, m_register);
    return out;
}

std::istream& FlashActionStoreRegister::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    return ParseFields(in, payload, [&](std::istream& f) { return GetU8(f, m_register); });
}

std::ostream& FlashActionConstantPool::Write(std::ostream& out)
{
    std::size_t total = 0;
    for (const char* s : m_strings)
        total += std::strlen(s) + 1;
    // The 2 is for the count field, and each text counts with its closing 0: "a" and "bc" give 2 +
    // 3 + 2 = 7.
    if (m_strings.size() > 0xFFFF || !WritePayloadHeader(out, total + 2))
        return out;
    PutU16(out, static_cast<std::uint16_t>(m_strings.size()));
    for (const char* s : m_strings)
        PutString(out, s);
    return out;
}

std::istream& FlashActionConstantPool::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    m_strings.clear();
    return ParseFields(in, payload, [&](std::istream& f) {
        std::uint16_t count;
        if (!GetU16(f, count))
            return false;
        // Each text takes at least its 0 byte.
        if (count > Remaining(f))
            return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            std::string text;
            GetString(f, text);
            m_strings.push_back(KeepText(std::move(text)));
        }
        return true;
    });
}

std::ostream& FlashActionWaitForFrame::Write(std::ostream& out)
{
    WriteHeader(out, 3);
    PutU16(out, m_frame);
    PutU8(out, m_skip);
    return out;
}

std::istream& FlashActionWaitForFrame::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    return ParseFields(in, payload, [&](std::istream& f) { return GetU16(f, m_frame) && GetU8(f, m_skip); });
}

std::ostream& FlashActionTextRecord::Write(std::ostream& out)
{
    if (!WritePayloadHeader(out, std::strlen(m_text) + 1))
        return out;
    PutString(out, m_text);
    return out;
}

std::istream& FlashActionTextRecord::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    std::istringstream f(payload);
    std::string text;
    GetString(f, text);
    m_text = KeepText(std::move(text));
    return in;
}

std::ostream& FlashActionByteRecord::Write(std::ostream& out)
{
    WriteHeader(out, 1);
    PutU8(out, m_byte);
    return out;
}

std::istream& FlashActionByteRecord::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    return ParseFields(in, payload, [&](std::istream& f) { return GetU8(f, m_byte); });
}

std::ostream& FlashActionBranch::Write(std::ostream& out)
{
    WriteHeader(out, 2);
    // The cast keeps the two's complement bits, from which GetS16 restores the sign: -5 goes out
    // as 0xFFFB.
    PutU16(out, static_cast<std::uint16_t>(m_offset));
    return out;
}

std::istream& FlashActionBranch::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    return ParseFields(in, payload, [&](std::istream& f) { return GetS16(f, m_offset); });
}

// ---- Push ---------------------------------------------------------------

std::ostream& FlashActionPushBase::Write(std::ostream& out)
{
    if (!m_hasType) {
        WriteHeader(out, 0);
        return out;
    }
    // The 1 is the type byte, so a value may have at most 65534 bytes.
    if (!WritePayloadHeader(out, m_valueLength + 1u))
        return out;
    PutU8(out, m_type);
    PutBytes(out, m_value, m_value ? m_valueLength : 0);
    return out;
}

std::istream& FlashActionPushBase::ReadFrom(std::istream& in)
{
    std::string payload;
    if (!ReadPayload(in, payload))
        return in;
    // An empty payload has no type byte to read; the flag makes Write repeat the empty record
    // instead of adding a type 0.
    m_hasType = !payload.empty();
    m_type = m_hasType ? static_cast<std::uint8_t>(payload[0]) : 0;
    // Later values of the same push stay in the buffer with their own type bytes: an integer
    // followed by an 8-bit constant has 1 + 4 + 1 + 1 = 7 payload bytes, of which 6 are kept here.
    m_buffer.assign(payload.begin() + (m_hasType ? 1 : 0), payload.end());
    m_value = m_buffer.data();
    m_valueLength = static_cast<std::uint16_t>(m_buffer.size());
    return in;
}

FlashActionPushEx::FlashActionPushEx(const char* text)
{
    if (!text)
        text = "";
    m_type = PushString;
    // The closing 0 is part of the value. The longest text that fits has 65533 characters; beyond
    // that the length and the type byte together exceed 65535 and WritePayloadHeader refuses.
    m_buffer.assign(text, text + std::strlen(text) + 1);
    m_value = m_buffer.data();
    // A text too long for one record keeps a length its writer refuses.
    m_valueLength = static_cast<std::uint16_t>(std::min<std::size_t>(m_buffer.size(), 0xFFFF));
}

FlashActionPushEx::FlashActionPushEx(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The high half of the double first, then the low half, each little-endian.
    std::uint32_t halves[2] = { static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits) };
    m_type = PushDouble;
    // 1.0 has the bits 0x3FF0000000000000 and is stored as 00 00 F0 3F 00 00 00 00.
    for (std::uint32_t half : halves)
        for (int i = 0; i < 4; ++i)
            m_buffer.push_back(static_cast<std::uint8_t>(half >> (8 * i)));
    m_value = m_buffer.data();
    m_valueLength = 8;
}

FlashActionPushEx::FlashActionPushEx(std::uint8_t type, std::int32_t value)
{
    m_type = type;
    switch (type) {
    case PushString: {
        // Room for the longest case, -2147483648, with its 11 characters and the closing 0.
        char text[12];
        int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        m_buffer.assign(text, text + n + 1);
        break;
    }
    case PushNull:
        break;
    case PushBoolean:
    case PushConstant8:
        // Just the low byte is kept: 300 becomes 44.
        m_buffer.push_back(static_cast<std::uint8_t>(value & 0xFF));
        break;
    case PushInteger:
        // The shift works on the unsigned form, least significant byte first: -2 becomes FE FF FF
        // FF.
        for (int i = 0; i < 4; ++i)
            m_buffer.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        break;
    default:
        throw "Data type not implemented for FlashActionPushEx yet!";
    }
    m_value = m_buffer.data();
    m_valueLength = static_cast<std::uint16_t>(m_buffer.size());
}
