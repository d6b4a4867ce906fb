// The texts of the library's error codes, and the Windows name it answers to.
#include <net/wininet.h>
#include <win32/format_message.h>
#include <win32/module.h>

namespace {

// Maps Internet error codes to fixed English texts and registers that mapping when the library
// loads. The static initializer at the end hands TextOf to the message registry as a callback,
// under the same module handle it registers for the library name. A later lookup scans the
// constant table and gets back either a text or null, so nothing here changes after loading.
struct ErrorText {
    DWORD code;
    const char* text;
};

// Being constexpr, the table is ready before any dynamic initializer runs, so TextOf can be called
// as soon as it is registered. Order matters only for a repeated code, where the first entry wins.
constexpr ErrorText kTexts[] = {
    { ERROR_INTERNET_OUT_OF_HANDLES, "No more Internet handles could be allocated." },
    { ERROR_INTERNET_TIMEOUT, "The operation timed out." },
    { ERROR_INTERNET_EXTENDED_ERROR, "The server returned extended information." },
    { ERROR_INTERNET_INTERNAL_ERROR, "An internal error occurred in the Internet functions." },
    { ERROR_INTERNET_INVALID_URL, "The URL is invalid." },
    { ERROR_INTERNET_UNRECOGNIZED_SCHEME, "The URL scheme could not be recognized or is not supported." },
    { ERROR_INTERNET_NAME_NOT_RESOLVED, "The server name or address could not be resolved." },
    { ERROR_INTERNET_PROTOCOL_NOT_FOUND, "A protocol with the required capabilities was not found." },
    { ERROR_INTERNET_INVALID_OPTION, "The option is invalid." },
    { ERROR_INTERNET_BAD_OPTION_LENGTH, "The length is incorrect for the option type." },
    { ERROR_INTERNET_SHUTDOWN, "The Internet functions have been shut down." },
    { ERROR_INTERNET_INCORRECT_USER_NAME, "The user name is incorrect." },
    { ERROR_INTERNET_INCORRECT_PASSWORD, "The password is incorrect." },
    { ERROR_INTERNET_LOGIN_FAILURE, "The login request was denied." },
    { ERROR_INTERNET_INVALID_OPERATION, "The requested operation is invalid." },
    { ERROR_INTERNET_OPERATION_CANCELLED, "The operation was canceled." },
    { ERROR_INTERNET_INCORRECT_HANDLE_TYPE, "The type of handle supplied is incorrect for this operation." },
    { ERROR_INTERNET_INCORRECT_HANDLE_STATE,
      "The requested operation cannot be carried out because the handle "
      "supplied is not in the correct state." },
    { ERROR_INTERNET_CANNOT_CONNECT, "A connection with the server could not be established." },
    { ERROR_INTERNET_CONNECTION_ABORTED, "The connection with the server was terminated abnormally." },
    { ERROR_INTERNET_CONNECTION_RESET, "The connection with the server was reset." },
    { ERROR_INTERNET_INVALID_CA, "The certificate authority is invalid or incorrect." },
    { ERROR_INTERNET_SECURE_FAILURE, "A security error occurred on the secure channel." },
    { ERROR_FTP_TRANSFER_IN_PROGRESS, "There is already an FTP request in progress on this session." },
    { ERROR_FTP_DROPPED, "The FTP session was terminated." },
    { ERROR_FTP_NO_PASSIVE_MODE, "FTP passive mode is not available on this server." },
    { ERROR_HTTP_HEADER_NOT_FOUND, "The requested header could not be located." },
    { ERROR_HTTP_INVALID_SERVER_RESPONSE, "The server response could not be parsed." },
    { ERROR_HTTP_INVALID_HEADER, "The supplied header is invalid." },
    { ERROR_HTTP_INVALID_QUERY_REQUEST, "The request made to HttpQueryInfo is invalid." },
    { ERROR_HTTP_HEADER_ALREADY_EXISTS, "The header could not be added because it already exists." },
};

// The returned pointer refers to a string literal, so callers neither free it nor copy it to keep
// it. A code that is not in the table gives null rather than a generic text.
const char* TextOf(DWORD code)
{
    for (const ErrorText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

// Registered when the library loads, so that a program asking for the
// Windows library by name finds this one and its texts.
const bool g_registered = [] {
    // TextOf serves here as an address inside this library, from which the module handle is
    // obtained. Both registrations below must use this same handle, since it is what ties the name
    // to the texts.
    HMODULE self = ModuleFromAddress(reinterpret_cast<const void*>(&TextOf));
    lintavo::win32::RegisterModuleName("wininet.dll", self);
    lintavo::win32::RegisterMessageTable(self, TextOf);
    return true;
}();

} // namespace
