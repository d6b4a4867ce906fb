/*
 * Builds the payload of a script tag in memory. The constructor puts the object name and the array
 * start into m_bytes, and each AddEntry appends a key and a typed value. Write adds the end marker
 * without storing it, so entries can still follow a Length or Write call; a tag header needs the
 * Length taken after the last entry. A cue point collects its parameters in maps and builds a new
 * object from them on each request.
 */
#include "recorder/writers/FlvScriptObject.h"

#include "recorder/writers/Flv.h"
#include "recorder/writers/FlvUtf8.h"

#include <windows.h>

#include <optional>
#include <sstream>
#include <vector>

using namespace lintavo::flv;

namespace {

// The text's UTF-8 form for script data, through UTF-16 as the ANSI code page
// gives it; none when it cannot be converted or is too long for an entry.
std::optional<std::string> ScriptText(LPCSTR text)
{
    if (!text)
        return std::nullopt;
    // The length of -1 makes the count include the terminating zero, so even empty text gives 1
    // and a result of 0 means failure.
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::vector<WCHAR> wide(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units) != units)
        return std::nullopt;
    int size = flv_utf8_encode(nullptr, wide.data());
    // The size includes the terminating zero, which the limit does not count: "abc" gives 4 and is
    // checked as 3.
    if (size <= 0 || static_cast<DWORD>(size - 1) > MaxScriptString)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    flv_utf8_encode(bytes.data(), wide.data());
    bytes.pop_back(); // the terminating zero is not written
    return bytes;
}

void PutString(std::ostream& out, const std::string& bytes)
{
    // The length field has 16 bits; the limit in ScriptText keeps the cast from cutting it.
    PutU16(out, static_cast<unsigned>(bytes.size()));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

CFlvScriptObject::CFlvScriptObject(LPCSTR name)
{
    std::optional<std::string> bytes = ScriptText(name);
    // With m_bStarted still false, later entries are refused, Length is 0 and Write emits nothing.
    if (!bytes)
        return;
    std::ostringstream out;
    PutU8(out, AmfString);
    PutString(out, *bytes);
    PutU8(out, AmfEcmaArray);
    PutU32(out, ScriptEntryCount);
    m_bytes = std::move(out).str();
    m_bStarted = true;
}

// Takes a value already in UTF-8, or null when the caller appends the type marker and value
// itself, which it must do straight after. Nothing reaches m_bytes before the key has been
// converted, so a refused key leaves the object as it was.
bool CFlvScriptObject::AddKey(LPCSTR key, const std::string* value)
{
    if (!m_bStarted)
        return false;
    std::optional<std::string> keyBytes = ScriptText(key);
    if (!keyBytes)
        return false;
    std::ostringstream out;
    PutString(out, *keyBytes);
    if (value) {
        PutU8(out, AmfString);
        PutString(out, *value);
    }
    m_bytes += std::move(out).str();
    return true;
}

bool CFlvScriptObject::AddEntry(LPCSTR key, int value)
{
    // The cast selects the double overload; without it this method would call itself endlessly.
    return AddEntry(key, static_cast<double>(value));
}

bool CFlvScriptObject::AddEntry(LPCSTR key, double value)
{
    if (!AddKey(key, nullptr))
        return false;
    std::ostringstream out;
    PutU8(out, AmfNumber);
    PutDouble(out, value);
    m_bytes += std::move(out).str();
    return true;
}

bool CFlvScriptObject::AddEntry(LPCSTR key, bool value)
{
    if (!AddKey(key, nullptr))
        return false;
    m_bytes += static_cast<char>(AmfBoolean);
    m_bytes += static_cast<char>(value ? 1 : 0);
    return true;
}

bool CFlvScriptObject::AddEntry(LPCSTR key, LPCSTR value)
{
    // The value is converted before the key is added, as a key without a value would spoil the
    // entries after it.
    std::optional<std::string> valueBytes = ScriptText(value);
    if (!valueBytes)
        return false;
    return AddKey(key, &*valueBytes);
}

// Must agree with what Write emits, since the tag sizes are computed from it.
DWORD CFlvScriptObject::Length() const
{
    // The end-of-object marker: an empty key and the end marker.
    return static_cast<DWORD>(m_bytes.size()) + (m_bStarted ? 3 : 0);
}

void CFlvScriptObject::Write(std::ostream& out) const
{
    if (!m_bStarted)
        return;
    out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
    PutU16(out, 0);
    PutU8(out, AmfObjectEnd);
}

std::ostream& operator<<(std::ostream& out, const CFlvScriptObject& object)
{
    object.Write(out);
    return out;
}

CFlvCuePoint::CFlvCuePoint(LPCSTR name, DWORD timeMs, bool isEvent)
    : m_name(name ? name : "")
    , m_dwTime(timeMs)
    , m_bEvent(isEvent)
{
}

void CFlvCuePoint::AddParameter(LPCSTR key, int value)
{
    // Integers share the number group, so a key given first as an integer keeps that value against
    // a later double.
    AddParameter(key, static_cast<double>(value));
}

void CFlvCuePoint::AddParameter(LPCSTR key, double value)
{
    if (key)
        m_numbers.emplace(key, value);
}

void CFlvCuePoint::AddParameter(LPCSTR key, bool value)
{
    if (key)
        m_booleans.emplace(key, value);
}

void CFlvCuePoint::AddParameter(LPCSTR key, LPCSTR value)
{
    if (key && value)
        m_strings.emplace(key, value);
}

std::unique_ptr<CFlvScriptObject> CFlvCuePoint::BuildScriptObject() const
{
    auto object = std::make_unique<CFlvScriptObject>("onCuePoint");
    object->AddEntry("name", m_name.c_str());
    // Milliseconds become seconds: 1500 is written as 1.5.
    object->AddEntry("time", m_dwTime * 0.001);
    object->AddEntry("type", m_bEvent ? "event" : "navigation");
    // An entry whose text cannot be converted is skipped and the rest still follow. A key used in
    // two groups is written once for each.
    for (const auto& [key, value] : m_strings)
        object->AddEntry(key.c_str(), value.c_str());
    for (const auto& [key, value] : m_numbers)
        object->AddEntry(key.c_str(), value);
    for (const auto& [key, value] : m_booleans)
        object->AddEntry(key.c_str(), value);
    return object;
}
