// CStdioFile: buffered text lines over CFile.
#include <afx.h>

#include <cstring>

// Reads and writes pass through two buffers: m_in holds bytes read ahead, m_out bytes not yet
// written. Reads flush m_out first and writes drop m_in first, so at most one of them holds live
// data and both directions share one logical position. In text mode a "\r\n" in the file is a
// single '\n' to the caller.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

constexpr size_t kBufferSize = 64 * 1024;

} // namespace

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // Abort swallows a failed write, which must not be thrown out of a destructor.
    if (m_hFile != hFileNull)
        Abort();
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    if (!CFile::Open(fileName, openFlags & ~(typeText | typeBinary), error))
        return FALSE;
    // Text is the default; only typeBinary turns the translation off.
    m_text = !(openFlags & typeBinary);
    m_in.clear();
    m_inPos = 0;
    m_out.clear();
    return TRUE;
}

void CStdioFile::Close()
{
    try {
        flush_output();
    } catch (CException*) {
        // flush_output emptied m_out before it threw, so Abort does not write the same bytes
        // again.
        Abort();
        throw;
    }
    m_in.clear();
    m_inPos = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    // What was written is kept if it can be.
    try {
        flush_output();
    } catch (CException* e) {
        e->Delete();
    }
    m_in.clear();
    m_inPos = 0;
    m_out.clear();
    CFile::Abort();
}

bool CStdioFile::fill()
{
    m_in.resize(kBufferSize);
    UINT n = CFile::Read(m_in.data(), static_cast<UINT>(m_in.size()));
    m_in.resize(n);
    m_inPos = 0;
    return n > 0;
}

int CStdioFile::next_char()
{
    if (m_inPos == m_in.size() && !fill())
        return -1;
    char c = m_in[m_inPos++];
    if (m_text && c == '\r') {
        // The '\n' may be in the next block, and fill() overwrites m_in, so c was copied out
        // first. A '\r' that ends the file is returned as it is.
        if (m_inPos == m_in.size() && !fill())
            return '\r';
        if (m_in[m_inPos] == '\n') {
            ++m_inPos;
            return '\n';
        }
    }
    // The cast keeps byte 0xFF as 255, distinct from the -1 for end of file.
    return static_cast<unsigned char>(c);
}

void CStdioFile::flush_output()
{
    if (m_out.empty())
        return;
    std::string pending;
    pending.swap(m_out);
    CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
}

void CStdioFile::drop_input()
{
    // The file's own position is past what was read ahead; move it back to
    // where the reader is.
    size_t ahead = m_in.size() - m_inPos;
    m_in.clear();
    m_inPos = 0;
    if (ahead)
        CFile::Seek(-static_cast<LONGLONG>(ahead), current);
}

BOOL CStdioFile::ReadString(CString& line)
{
    flush_output();
    std::string text;
    int c = next_char();
    // At the end of the file line is left untouched; a blank line instead gives TRUE and an empty
    // text.
    if (c < 0)
        return FALSE;
    for (; c >= 0 && c != '\n'; c = next_char())
        text += static_cast<char>(c);
    line = CString(std::move(text));
    return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR buffer, UINT maxLength)
{
    if (!buffer || maxLength == 0)
        AfxThrowInvalidArgException();
    flush_output();
    UINT n = 0;
    // One place is kept for the terminator: maxLength 5 splits "abcdef\n" into "abcd" and "ef\n".
    // The newline is stored here, unlike in the CString form.
    while (n + 1 < maxLength) {
        int c = next_char();
        if (c < 0) {
            if (n == 0) {
                buffer[0] = '\0';
                return nullptr;
            }
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return buffer;
}

void CStdioFile::WriteString(LPCSTR text)
{
    if (!text)
        AfxThrowInvalidArgException();
    Write(text, static_cast<UINT>(std::strlen(text)));
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    flush_output();
    char* out = static_cast<char*>(buffer);
    UINT n = 0;
    if (m_text) {
        for (int c; n < count && (c = next_char()) >= 0;)
            out[n++] = static_cast<char>(c);
        return n;
    }
    size_t buffered = std::min<size_t>(count, m_in.size() - m_inPos);
    std::memcpy(out, m_in.data() + m_inPos, buffered);
    m_inPos += buffered;
    n = static_cast<UINT>(buffered);
    // Reached with count unmet only once m_in is used up, so reading straight from the file keeps
    // the byte order.
    while (n < count) {
        UINT got = CFile::Read(out + n, count - n);
        if (got == 0)
            break;
        n += got;
    }
    return n;
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    drop_input();
    const char* text = static_cast<const char*>(buffer);
    if (m_text) {
        for (UINT i = 0; i < count; ++i) {
            if (text[i] == '\n')
                m_out += '\r';
            m_out += text[i];
        }
    } else {
        m_out.append(text, count);
    }
    // Tested after the whole append, so one large write can take m_out past kBufferSize.
    if (m_out.size() >= kBufferSize)
        flush_output();
}

void CStdioFile::Flush()
{
    flush_output();
    CFile::Flush();
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    flush_output();
    // Without this a seek from the current position would start at the end of the read-ahead.
    drop_input();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const
{
    // With 65536 bytes read ahead and 10 consumed, this gives 65536 + 0 - 65526 = 10.
    return CFile::GetPosition() + m_out.size() - (m_in.size() - m_inPos);
}

ULONGLONG CStdioFile::GetLength() const
{
    const_cast<CStdioFile*>(this)->flush_output();
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG newLength)
{
    flush_output();
    drop_input();
    CFile::SetLength(newLength);
}
