// The framework's exceptions. They are thrown as pointers to heap objects
// (throw new CFileException(...)); the handler that catches one calls its
// Delete.
#pragma once

#include <afx/object.h>

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE)
        : m_bAutoDelete(autoDelete)
    {
    }
    // Frees the exception if it was made on the heap to be thrown.
    void Delete();
    // Copies a description of the failure into buffer (always terminated
    // within maxLength); FALSE when there is none.
    virtual BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;

protected:
    BOOL m_bAutoDelete;
};

// An exception that carries no more than its kind.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException() = default;
    BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const override;

protected:
    virtual LPCSTR Message() const { return "An unknown error has occurred."; }
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
protected:
    LPCSTR Message() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
protected:
    LPCSTR Message() const override { return "An unsupported operation was attempted."; }
};

class CInvalidArgException : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
protected:
    LPCSTR Message() const override { return "Encountered an improper argument."; }
};

// A system object (a pen, a brush, a bitmap, ...) could not be made.
class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
protected:
    LPCSTR Message() const override { return "A required resource was unavailable."; }
};

// An operation stopped after the user was told why (a refused value in a
// dialog); there is nothing more to report.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
protected:
    LPCSTR Message() const override { return "The operation was stopped; the user has been told why."; }
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();

// Copies text into buffer, cut to fit and always terminated.
void AfxCopyMessage(LPCSTR text, LPSTR buffer, UINT maxLength);
