// Feeds arbitrary bytes to the profile file reader, then edits what it
// read: every key it lists must be found, and a value set must read back.
#include "../src/profile_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lintavo::win32;
    ProfileText profile(std::string_view(reinterpret_cast<const char*>(data), size));
    auto sections = profile.SectionNames();
    for (size_t i = 0; i < sections.size() && i < 8; ++i)
        for (const std::string& key : profile.KeyNames(sections[i]))
            if (!profile.Value(sections[i], key))
                std::abort();
    profile.SetValue("Fuzz", "Key", "value");
    if (!sections.empty())
        profile.SetValue(sections.front(), "Added", "1");
    ProfileText again(profile.Text());
    if (again.Value("Fuzz", "Key") != "value")
        std::abort();
    if (!sections.empty())
        again.RemoveSection(sections.front());
    return 0;
}
