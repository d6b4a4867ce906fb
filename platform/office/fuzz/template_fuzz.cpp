// Feeds arbitrary bytes as a template package to the reader of its styles
// part: whatever it answers is empty or a well-formed styles part that holds
// every style the documents use.
#include "../src/template_styles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lintavo::office;
    std::string styles = StylesOfTemplate(std::string_view(reinterpret_cast<const char*>(data), size));
    if (styles.empty())
        return 0;
    pugi::xml_document document;
    if (!document.load_string(styles.c_str()) || !document.child("w:styles"))
        std::abort();
    for (const char* id : { "Normal", "Title", "Heading1", "Caption" })
        if (!document.child("w:styles").find_child_by_attribute("w:style", "w:styleId", id))
            std::abort();
    return 0;
}
