#include "recorder/swf/FlashActions.h"

#include <windows.h>

// The scripts are resources of the program's own module (the null module
// handle), not of a language module.
FlashActionPrecompiledData::FlashActionPrecompiledData(std::uint16_t resourceId)
    : FlashActionRecord(0)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), "PRECOMPILEDACTIONSCRIPT");
    if (!found)
        return;
    HGLOBAL data = LoadResource(nullptr, found);
    if (!data)
        return;
    m_bytes = static_cast<const std::uint8_t*>(LockResource(data));
    m_size = m_bytes ? SizeofResource(nullptr, found) : 0;
}

std::ostream& FlashActionPrecompiledData::Write(std::ostream& out)
{
    swfio::PutBytes(out, m_bytes, m_size);
    return out;
}
