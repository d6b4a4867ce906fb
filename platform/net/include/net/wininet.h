// The Internet client functions of the platform layer: handles, options,
// HTTP and FTP.
//
// The model a caller relies on:
// - InternetOpenA makes a root handle; InternetConnectA with
//   INTERNET_SERVICE_FTP makes a connection under it, connecting and
//   logging in at once (a refused login gives no handle). Listings and
//   remote files are handles under the connection. Closing a handle closes
//   the handles under it.
// - InternetConnectA with INTERNET_SERVICE_HTTP only names the server (port
//   0 is 80, or 443 for a request with INTERNET_FLAG_SECURE); requests are
//   handles under it. HttpSendRequestA sends the request and reads the whole
//   reply (a body of at most 64 MB) before it returns; HttpQueryInfoA and
//   InternetReadFile then read what arrived. Requests on one connection come
//   one at a time, and with INTERNET_FLAG_KEEP_CONNECTION reuse its
//   connection. INTERNET_FLAG_SECURE speaks https, always checking the
//   server's certificate and name (there is no flag to skip that).
//   Redirects are not followed: a 3xx reply is the status the caller reads.
//   Only the headers the caller adds go out, besides Host, Content-Length,
//   the agent's User-Agent and, with keep-alive, "Connection: Keep-Alive".
// - Proxies: INTERNET_OPEN_TYPE_PRECONFIG takes the environment's http_proxy,
//   https_proxy and no_proxy for HTTP; INTERNET_OPEN_TYPE_DIRECT uses none.
//   The loopback address is always reached directly.
// - Every call blocks until it is done. Closing the root handle from another
//   thread breaks off whatever the handles under it are waiting for: the
//   blocked call fails with ERROR_INTERNET_OPERATION_CANCELLED (an HTTP
//   exchange within about a second).
// - A reply of 4xx or 5xx from an FTP server fails the call with
//   ERROR_INTERNET_EXTENDED_ERROR; InternetGetLastResponseInfoA then gives
//   the reply's text (kept per thread). Other failures: 12007 the name was
//   not resolved, 12029 no connection could be made, 12015 the login was
//   refused (530), 12002 a time-out, 12030 the connection was aborted,
//   12031 reset, 12017 cancelled, 12045 and 12175 a certificate or TLS
//   failure, 12152 a reply or listing that cannot be parsed or is too long
//   (FTP replies up to 64 KB, listings up to 64 MB). An HTTP status of any
//   value is no failure: the caller reads it with HTTP_QUERY_STATUS_CODE.
// - Time-outs (INTERNET_OPTION_CONNECT_TIMEOUT, _SEND_TIMEOUT,
//   _RECEIVE_TIMEOUT, in milliseconds) are 60 s unless set; a connection
//   takes its root's values when it is made, and each may be set on it. For
//   HTTP the receive time-out is the longest time without a byte moving.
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
//   they would end the command early. HTTP header lines are split at CR LF;
//   a line without a name and a colon is refused (ERROR_HTTP_INVALID_HEADER).
// - Not supported: INTERNET_OPEN_TYPE_PROXY (ERROR_NOT_SUPPORTED), FTP over
//   TLS, asynchronous handles, reading remote FTP files, HTTP
//   authentication. The FTP password goes over plain FTP as the protocol
//   sends it, in the clear; it is never logged.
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
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_RAW_DATA 0x40000000u
#define INTERNET_FLAG_ASYNC 0x10000000u
#define INTERNET_FLAG_PASSIVE 0x08000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_NO_COOKIES 0x00080000u
#define INTERNET_FLAG_NO_UI 0x00000200u
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u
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
#define INTERNET_HANDLE_TYPE_CONNECT_HTTP 4
#define INTERNET_HANDLE_TYPE_FTP_FIND 5
#define INTERNET_HANDLE_TYPE_FTP_FILE 7
#define INTERNET_HANDLE_TYPE_HTTP_REQUEST 13

#define HTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000u
#define HTTP_ADDREQ_FLAG_ADD 0x20000000u
#define HTTP_ADDREQ_FLAG_COALESCE 0x40000000u
#define HTTP_ADDREQ_FLAG_REPLACE 0x80000000u

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_VERSION 18
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_CUSTOM 65535
#define HTTP_QUERY_MODIFIER_FLAGS_MASK 0xF0000000u
#define HTTP_QUERY_HEADER_MASK 0x0000FFFFu
#define HTTP_QUERY_FLAG_REQUEST_HEADERS 0x80000000u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_OUT_OF_HANDLES 12001L
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_EXTENDED_ERROR 12003L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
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
#define ERROR_INTERNET_INVALID_CA 12045L
#define ERROR_FTP_TRANSFER_IN_PROGRESS 12110L
#define ERROR_FTP_DROPPED 12111L
#define ERROR_FTP_NO_PASSIVE_MODE 12112L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_INVALID_HEADER 12153L
#define ERROR_HTTP_INVALID_QUERY_REQUEST 12154L
#define ERROR_HTTP_HEADER_ALREADY_EXISTS 12155L
#define ERROR_INTERNET_SECURE_FAILURE 12175L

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

// HTTP. The verb is "GET" when null; the object name is the path from the
// server's root ("/" when null); the version "HTTP/1.0" or "HTTP/1.1" (the
// default). The referrer and the accepted types are not sent.
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR object_name, LPCSTR version, LPCSTR referrer,
                           LPCSTR* accept_types, DWORD flags, DWORD_PTR context);
// Header lines separated by CR LF; a length of (DWORD)-1 reads to the
// terminator. HTTP_ADDREQ_FLAG_REPLACE replaces a header of that name (an
// empty value removes it) and, with HTTP_ADDREQ_FLAG_ADD, adds one where
// there is none; HTTP_ADDREQ_FLAG_ADD_IF_NEW fails with
// ERROR_HTTP_HEADER_ALREADY_EXISTS where there is one. Coalescing adds.
BOOL HttpAddRequestHeadersA(HINTERNET request, LPCSTR headers, DWORD headers_length, DWORD modifiers);
// The headers given are added as by HTTP_ADDREQ_FLAG_ADD |
// HTTP_ADDREQ_FLAG_REPLACE; the optional data is the body, sent as it is.
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headers_length, LPVOID optional, DWORD optional_length);
// Text is copied with a terminator and *length set to its length; a buffer
// too small (or none) fails with ERROR_INSUFFICIENT_BUFFER and *length set
// to the bytes needed, the terminator included. A header the reply lacks:
// ERROR_HTTP_HEADER_NOT_FOUND. HTTP_QUERY_CUSTOM takes the header's name
// in the buffer. *index, when given, picks the n-th header of the name and
// is advanced past it. HTTP_QUERY_FLAG_NUMBER answers a DWORD.
BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, LPVOID buffer, LPDWORD buffer_length, LPDWORD index);
// The body of a request's reply; 0 bytes read (and TRUE) at its end.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read);
BOOL InternetQueryDataAvailable(HINTERNET file, LPDWORD bytes_available, DWORD flags, DWORD_PTR context);

inline constexpr auto& InternetOpen = InternetOpenA;
inline constexpr auto& HttpOpenRequest = HttpOpenRequestA;
inline constexpr auto& HttpAddRequestHeaders = HttpAddRequestHeadersA;
inline constexpr auto& HttpSendRequest = HttpSendRequestA;
inline constexpr auto& HttpQueryInfo = HttpQueryInfoA;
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
