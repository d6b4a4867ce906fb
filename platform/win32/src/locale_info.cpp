// The user locale's decimal separator, read from the environment's
// LC_NUMERIC through a locale object of its own.
#include <win32/locale_info.h>

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex g_forcedMutex;
std::optional<std::string> g_forced;

std::string UserDecimalSeparator()
{
    {
        std::lock_guard<std::mutex> lock(g_forcedMutex);
        if (g_forced)
            return *g_forced;
    }
    // "" names the locale the environment chooses; the process's own
    // locale (setlocale) stays as it is.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (!numeric)
        return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    std::string answer = radix && *radix ? radix : ".";
    freelocale(numeric);
    return answer;
}

} // namespace

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size)
{
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (type != LOCALE_SDECIMAL) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (size < 0 || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string value = UserDecimalSeparator();
    int needed = static_cast<int>(value.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, value.c_str(), static_cast<size_t>(needed));
    return needed;
}

namespace lintavo::win32 {

void ForceDecimalSeparator(const char* separator)
{
    std::lock_guard<std::mutex> lock(g_forcedMutex);
    if (separator)
        g_forced = separator;
    else
        g_forced.reset();
}

} // namespace lintavo::win32
