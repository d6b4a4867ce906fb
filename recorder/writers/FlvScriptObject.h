// Script data of an FLV file: a named object whose entries are keys with
// numbers, booleans or strings (the "onMetaData" and "onCuePoint" tags), and
// the cue point that builds its "onCuePoint" object.
//
// Keys, names and strings are 8-bit text in the ANSI code page; each is
// written as UTF-8. A key or string longer than 65534 UTF-8 bytes, or one
// that cannot be converted, is left out: its entry is not added. The object
// announces 14 entries whatever it holds and ends with the end-of-object
// marker (00 00 09), by which readers find its end.
#pragma once

#include <win32/types.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

class CFlvScriptObject {
public:
    // Writes the object name and the start of the entry list; a name that
    // cannot be encoded leaves the object empty, without even those.
    explicit CFlvScriptObject(LPCSTR name);
    virtual ~CFlvScriptObject() = default;

    // Each returns false, adding nothing, for a key or string left out.
    virtual bool AddEntry(LPCSTR key, int value); // written as a number
    virtual bool AddEntry(LPCSTR key, double value);
    virtual bool AddEntry(LPCSTR key, bool value);
    virtual bool AddEntry(LPCSTR key, LPCSTR value);
    // The object's bytes, the end-of-object marker included.
    virtual DWORD Length() const;
    virtual void Write(std::ostream& out) const;

private:
    bool AddKey(LPCSTR key, const std::string* value);

    std::string m_bytes;
    bool m_bStarted = false;
};

std::ostream& operator<<(std::ostream& out, const CFlvScriptObject& object);

// A named point in time of the movie, a navigation point or an event, with
// parameters in three groups (strings, numbers, booleans), each kept in
// byte-wise order of the names; a name given twice in one group keeps its
// first value.
class CFlvCuePoint {
public:
    CFlvCuePoint(LPCSTR name, DWORD timeMs, bool isEvent);
    virtual ~CFlvCuePoint() = default;

    virtual void AddParameter(LPCSTR key, int value); // kept as a number
    virtual void AddParameter(LPCSTR key, double value);
    virtual void AddParameter(LPCSTR key, bool value);
    virtual void AddParameter(LPCSTR key, LPCSTR value);
    virtual LPCSTR Name() const { return m_name.c_str(); }
    virtual DWORD Time() const { return m_dwTime; }
    // "onCuePoint" with "name", "time" (seconds), "type" ("event" or
    // "navigation"), then the string, number and boolean parameters.
    virtual std::unique_ptr<CFlvScriptObject> BuildScriptObject() const;

private:
    std::string m_name;
    DWORD m_dwTime;
    bool m_bEvent;
    std::map<std::string, std::string> m_strings;
    std::map<std::string, double> m_numbers;
    std::map<std::string, bool> m_booleans;
};
