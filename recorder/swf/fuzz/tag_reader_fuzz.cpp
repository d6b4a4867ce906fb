// Feeds arbitrary bytes to the tag readers: the input is taken as a run of
// tags (header and body), each tag with a reader is read from its body, and
// what was read is written again, so that a reader that accepts damaged
// input cannot leave a record that its writer then trips over.

#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashSoundTags.h"

#include <cstdint>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<FlashTag> CreateReader(std::uint16_t code)
{
    if (auto tag = CreateSpriteTag(code))
        return tag;
    switch (code) {
    case 3:
        return std::make_unique<FlashTagFreeCharacter>();
    case 6:
        return std::make_unique<FlashTagDefineBits>();
    case 7:
        return std::make_unique<FlashTagDefineButton>();
    case 8:
        return std::make_unique<FlashTagJPEGTables>();
    case 9:
        return std::make_unique<FlashTagBackgroundColor>();
    case 14:
        return std::make_unique<FlashTagDefineSound>();
    case 15:
        return std::make_unique<FlashTagStartSound>();
    case 20:
        return std::make_unique<FlashTagDefineBitsLossless>();
    case 21:
        return std::make_unique<FlashTagDefineBitsJPEG2>();
    case 22:
        return std::make_unique<FlashTagDefineShape2>();
    case 24:
        return std::make_unique<FlashTagProtect>();
    case 32:
        return std::make_unique<FlashTagDefineShape3>();
    case 34:
        return std::make_unique<FlashTagDefineButton2>();
    case 35:
        return std::make_unique<FlashTagDefineBitsJPEG3>();
    case 36:
        return std::make_unique<FlashTagDefineBitsLossless2>();
    case 37:
        return std::make_unique<FlashTagDefineEditBox>();
    case 39:
        return std::make_unique<FlashTagSprite>();
    case 43:
        return std::make_unique<FlashTagFrameLabel>();
    case 56:
        return std::make_unique<FlashTagExportAssets>();
    case 57:
        return std::make_unique<FlashTagImportAssets>();
    case 58:
        return std::make_unique<FlashTagEnableDebugger>();
    case 60:
        return std::make_unique<FlashTagDefineVideoStream>();
    case 1023:
        return std::make_unique<FlashTagDefineBitsPointer>();
    default:
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FlashIDEnabled::SetIDCounter(0);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    FlashTagHeader header;
    std::string body;
    for (int tags = 0; tags < 256 && ReadTag(in, header, body); ++tags) {
        std::unique_ptr<FlashTag> tag = CreateReader(header.GetTagCode());
        if (!tag)
            continue;
        if (ReadTagBody(*tag, header, body)) {
            std::ostringstream out;
            out << *tag;
        }
    }
    return 0;
}
