#include "persist/Factory.h"

#include <algorithm>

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
    auto it = m_entries.find(std::string_view(name));
    return it == m_entries.end() ? nullptr : it->second->Create();
}

void CFactory::RegisterObject(const char* name, CFactoryEntry* entry)
{
    if (!entry)
        return;
    if (!name || !m_entries.emplace(lower_case_key(name), entry).second)
        delete entry;
}
