// A reader over bytes from outside (resources, templates): every read
// checks what remains and fails past the end, leaving the value untouched.
// Little-endian, as resources are written.
#pragma once

#include <win32/base.h>
#include <win32/unicode.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lintavo::user {

class ByteReader {
public:
    ByteReader(const BYTE* bytes, size_t size)
        : m_bytes(bytes)
        , m_size(size)
    {
    }

    size_t Offset() const { return m_at; }
    size_t Remaining() const { return m_at < m_size ? m_size - m_at : 0; }

    bool Skip(size_t count)
    {
        if (count > Remaining())
            return false;
        m_at += count;
        return true;
    }
    // Moves on to the next multiple of four from the start of the bytes.
    bool Align4() { return Skip((4 - m_at % 4) % 4); }

    bool Word(WORD* value)
    {
        if (Remaining() < 2)
            return false;
        *value = WORD(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool Dword(DWORD* value)
    {
        if (Remaining() < 4)
            return false;
        WORD lo = 0, hi = 0;
        Word(&lo);
        Word(&hi);
        *value = DWORD(lo) | DWORD(hi) << 16;
        return true;
    }
    bool Short(short* value)
    {
        WORD w;
        if (!Word(&w))
            return false;
        *value = short(w);
        return true;
    }
    bool Byte(BYTE* value)
    {
        if (Remaining() < 1)
            return false;
        *value = m_bytes[m_at++];
        return true;
    }
    bool Bytes(size_t count, std::vector<BYTE>* out)
    {
        if (count > Remaining())
            return false;
        out->assign(m_bytes + m_at, m_bytes + m_at + count);
        m_at += count;
        return true;
    }
    // A zero-terminated UTF-16 text, as UTF-8.
    bool Text(std::string* out)
    {
        std::u16string units;
        for (;;) {
            WORD unit;
            if (!Word(&unit))
                return false;
            if (!unit)
                break;
            units.push_back(char16_t(unit));
        }
        out->clear();
        if (units.empty())
            return true;
        int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
        if (n <= 0)
            return false;
        out->resize(size_t(n));
        WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), out->data(), n, nullptr, nullptr);
        return true;
    }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at { 0 };
};

} // namespace lintavo::user
