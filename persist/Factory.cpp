#include "persist/Factory.h"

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
    auto it = m_entries.find(lower_case_key(name));
    return it == m_entries.end() ? nullptr : it->second->Create();
}

void CFactory::RegisterObject(const char* name, CFactoryEntry* entry)
{
    if (!entry)
        return;
    if (!name || !m_entries.emplace(lower_case_key(name), entry).second)
        delete entry;
}
