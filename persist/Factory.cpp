#include "persist/Factory.h"

#include <algorithm>
#include <atomic>

namespace {

// Type names are ASCII class names, so the key is the ASCII lower case.
std::string lower_case_key(const char* name)
{
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Each factory's own number, never used twice, so that a remembered
// look-up can never be taken for one of a later factory at the same address.
std::atomic<std::uint64_t> g_factories { 0 };

// The entry this thread found last, for which factory and name: a load asks
// for the same few names one object after another.
struct LastFound {
    std::uint64_t factory { 0 };
    std::string name;
    CFactory::CFactoryEntry* entry { nullptr };
};
thread_local LastFound t_lastFound;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}

bool CFactory::NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        unsigned char x = static_cast<unsigned char>(lower(a[i])), y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

CFactory::CFactory()
    : m_serial(++g_factories)
{
}

CFactory::~CFactory()
{
    for (auto& [name, entry] : m_entries)
        delete entry;
    m_entries.clear();
}

CCreatableObject* CFactory::CreateObject(const char* name)
{
    if (!name)
        return nullptr;
    // Entries are never removed nor replaced, so the one found for the same
    // bytes stays the one a search would find.
    LastFound& last = t_lastFound;
    if (last.entry && last.factory == m_serial && last.name == name)
        return last.entry->Create();
    auto it = m_entries.find(std::string_view(name));
    if (it == m_entries.end())
        return nullptr;
    last.factory = m_serial;
    last.name = name;
    last.entry = it->second;
    return it->second->Create();
}

void CFactory::RegisterObject(const char* name, CFactoryEntry* entry)
{
    if (!entry)
        return;
    if (!name || !m_entries.emplace(lower_case_key(name), entry).second)
        delete entry;
}
