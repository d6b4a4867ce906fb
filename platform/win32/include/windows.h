// The Win32 interface of the platform layer, as one header.
//
// Suite code includes this header as it would on Windows. Each area of the
// platform layer contributes its own header; the ones present in this build
// are included here, so a module sees every declaration it may call.
#pragma once

#include <win32/types.h>

#if __has_include(<win32/base.h>)
#include <win32/base.h>
#endif
#if __has_include(<win32/unicode.h>)
#include <win32/unicode.h>
#endif
#if __has_include(<win32/sync.h>)
#include <win32/sync.h>
#endif
#if __has_include(<win32/file.h>)
#include <win32/file.h>
#endif
#if __has_include(<win32/registry.h>)
#include <win32/registry.h>
#endif
#if __has_include(<win32/guid.h>)
#include <win32/guid.h>
#endif
#if __has_include(<win32/module.h>)
#include <win32/module.h>
#endif
#if __has_include(<win32/rect.h>)
#include <win32/rect.h>
#endif
#if __has_include(<win32/resource.h>)
#include <win32/resource.h>
#endif
#if __has_include(<win32/msgbox.h>)
#include <win32/msgbox.h>
#endif
#if __has_include(<win32/global_memory.h>)
#include <win32/global_memory.h>
#endif
#if __has_include(<win32/version.h>)
#include <win32/version.h>
#endif
#if __has_include(<win32/locale_info.h>)
#include <win32/locale_info.h>
#endif
#if __has_include(<win32/process.h>)
#include <win32/process.h>
#endif
#if __has_include(<win32/com.h>)
#include <win32/com.h>
#endif
#if __has_include(<win32/profile.h>)
#include <win32/profile.h>
#endif
#if __has_include(<win32/format_message.h>)
#include <win32/format_message.h>
#endif
#if __has_include(<win32/dpapi.h>)
#include <win32/dpapi.h>
#endif
#if __has_include(<gdi/wingdi.h>)
#include <gdi/wingdi.h>
#endif
#if __has_include(<user/winuser.h>)
#include <user/winuser.h>
#endif
#if __has_include(<user/keys.h>)
#include <user/clipboard.h>
#include <user/controls.h>
#include <user/dropfiles.h>
#include <user/keys.h>
#include <user/ole.h>
#include <user/sysmetrics.h>
#endif
#if __has_include(<debug/crash.h>)
#include <debug/crash.h>
#include <debug/sysinfo.h>
#endif
