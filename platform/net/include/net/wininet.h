// The Internet client functions of the platform layer: handles, options
// and FTP.
//
// The model a caller relies on:
// - InternetOpenA makes a root handle; InternetConnectA with
//   INTERNET_SERVICE_FTP makes a connection under it, connecting and
//   logging in at once (a refused login gives no handle). Listings and
//   remote files are handles under the connection. Closing a handle closes
//   the handles under it.
// - Every call blocks until it is done. Closing the root handle from another
//   thread breaks off whatever the handles under it are waiting for: the
//   blocked call fails at once with ERROR_INTERNET_OPERATION_CANCELLED.
// - A reply of 4xx or 5xx from the server fails the call with
//   ERROR_INTERNET_EXTENDED_ERROR; InternetGetLastResponseInfoA then gives
//   the reply's text (kept per thread). Other failures: 12007 the name was
//   not resolved, 12029 no connection could be made, 12015 the login was
//   refused (530), 12002 a time-out, 12030 the connection was aborted,
//   12031 reset, 12017 cancelled, 12152 a reply or listing that cannot be
//   parsed or is too long (replies up to 64 KB, listings up to 64 MB).
// - Time-outs (INTERNET_OPTION_CONNECT_TIMEOUT, _SEND_TIMEOUT,
//   _RECEIVE_TIMEOUT, in milliseconds) are 60 s unless set; a connection
//   takes its root's values when it is made, and each may be set on it.
// - FTP: RFC 959 with EPSV and EPRT (RFC 2428), MLSD when FEAT offers it
//   (else LIST, in the Unix or the DOS form), UTF8 when offered. Passive
//   mode (INTERNET_FLAG_PASSIVE) asks EPSV, then PASV, and connects to the
//   port given at the server's address (the address in a PASV reply is not
//   followed elsewhere); active mode listens on the control connection's
//   local address and offers it with EPRT, then PORT, and takes only a data
//   connection from the server's address. One data connection per listing
//   or file. A remote file opened for writing is sent as TYPE I with STOR;
//   closing its handle reads the server's final reply, and anything but 2xx
//   fails InternetCloseHandle.
// - Names and paths holding CR or LF are refused (ERROR_INVALID_PARAMETER):
//   they would end the command early.
// - Not supported: proxies (INTERNET_OPEN_TYPE_PROXY fails with
//   ERROR_NOT_SUPPORTED), TLS, asynchronous handles, reading remote files.
//   The password goes over plain FTP as the protocol sends it, in the clear;
//   it is never logged.
//
// GetModuleHandleA("wininet.dll") answers this library, and FormatMessageA
// with FORMAT_MESSAGE_FROM_HMODULE on it gives the texts of its error codes.
#pragma once

#include <win32/base.h>
#include <win32/file.h>

typedef void* HINTERNET;
typedef HINTERNET* LPHINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY 4

#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_GOPHER 2
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_DEFAULT_FTP_PORT 21
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_RAW_DATA 0x40000000u
#define INTERNET_FLAG_ASYNC 0x10000000u
#define INTERNET_FLAG_PASSIVE 0x08000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_RESYNCHRONIZE 0x00000800u
#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001u
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002u

#define FTP_TRANSFER_TYPE_UNKNOWN 0x00000000u
#define FTP_TRANSFER_TYPE_ASCII 0x00000001u
#define FTP_TRANSFER_TYPE_BINARY 0x00000002u

#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_CONNECT_RETRIES 3
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_CONTROL_SEND_TIMEOUT INTERNET_OPTION_SEND_TIMEOUT
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT INTERNET_OPTION_RECEIVE_TIMEOUT
#define INTERNET_OPTION_DATA_SEND_TIMEOUT 7
#define INTERNET_OPTION_DATA_RECEIVE_TIMEOUT 8
#define INTERNET_OPTION_HANDLE_TYPE 9

#define INTERNET_HANDLE_TYPE_INTERNET 1
#define INTERNET_HANDLE_TYPE_CONNECT_FTP 2
#define INTERNET_HANDLE_TYPE_FTP_FIND 5
#define INTERNET_HANDLE_TYPE_FTP_FILE 7

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_OUT_OF_HANDLES 12001L
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_EXTENDED_ERROR 12003L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_PROTOCOL_NOT_FOUND 12008L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010L
#define ERROR_INTERNET_SHUTDOWN 12012L
#define ERROR_INTERNET_INCORRECT_USER_NAME 12013L
#define ERROR_INTERNET_INCORRECT_PASSWORD 12014L
#define ERROR_INTERNET_LOGIN_FAILURE 12015L
#define ERROR_INTERNET_INVALID_OPERATION 12016L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_NOT_PROXY_REQUEST 12020L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_FTP_TRANSFER_IN_PROGRESS 12110L
#define ERROR_FTP_DROPPED 12111L
#define ERROR_FTP_NO_PASSIVE_MODE 12112L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L

BOOL InternetAttemptConnect(DWORD reserved);
HINTERNET InternetOpenA(LPCSTR agent, DWORD access_type, LPCSTR proxy, LPCSTR proxy_bypass, DWORD flags);
HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server_name, INTERNET_PORT server_port, LPCSTR user_name,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);
BOOL InternetCloseHandle(HINTERNET handle);
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD buffer_length);
BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD buffer_length);
// The text of the server's last reply on this thread. A buffer too small
// (or none) gets ERROR_INSUFFICIENT_BUFFER and the size needed in *length;
// *error is the reply's code.
BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD buffer_length);
BOOL InternetWriteFile(HINTERNET file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written);
BOOL InternetFindNextFileA(HINTERNET find, LPVOID find_data);

// The pattern is "*" (or null) for the current folder, or a folder and a
// name pattern ("www/*.htm"); an empty listing fails with
// ERROR_NO_MORE_FILES. The data holds the name, FILE_ATTRIBUTE_DIRECTORY or
// FILE_ATTRIBUTE_NORMAL, the size and the last-write time where the listing
// gives them.
HINTERNET FtpFindFirstFileA(HINTERNET connect, LPCSTR search_file, LPWIN32_FIND_DATAA find_data, DWORD flags,
                            DWORD_PTR context);
BOOL FtpGetCurrentDirectoryA(HINTERNET connect, LPSTR current_directory, LPDWORD length);
BOOL FtpSetCurrentDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpCreateDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpRemoveDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpDeleteFileA(HINTERNET connect, LPCSTR file_name);
// GENERIC_WRITE only (reading: ERROR_NOT_SUPPORTED).
HINTERNET FtpOpenFileA(HINTERNET connect, LPCSTR file_name, DWORD access, DWORD flags, DWORD_PTR context);

inline constexpr auto& InternetOpen = InternetOpenA;
inline constexpr auto& InternetConnect = InternetConnectA;
inline constexpr auto& InternetSetOption = InternetSetOptionA;
inline constexpr auto& InternetQueryOption = InternetQueryOptionA;
inline constexpr auto& InternetGetLastResponseInfo = InternetGetLastResponseInfoA;
inline constexpr auto& InternetFindNextFile = InternetFindNextFileA;
inline constexpr auto& FtpFindFirstFile = FtpFindFirstFileA;
inline constexpr auto& FtpGetCurrentDirectory = FtpGetCurrentDirectoryA;
inline constexpr auto& FtpSetCurrentDirectory = FtpSetCurrentDirectoryA;
inline constexpr auto& FtpCreateDirectory = FtpCreateDirectoryA;
inline constexpr auto& FtpRemoveDirectory = FtpRemoveDirectoryA;
inline constexpr auto& FtpDeleteFile = FtpDeleteFileA;
inline constexpr auto& FtpOpenFile = FtpOpenFileA;
