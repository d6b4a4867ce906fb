// Reads arbitrary bytes as a dialog template.
#include "../src/dialog_template.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lintavo::user::DialogTemplate t;
    std::string error;
    lintavo::user::ParseDialogTemplate(data, size, &t, &error);
    return 0;
}
