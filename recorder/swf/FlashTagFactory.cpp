/*
 * Maps a tag code to a new, default-built tag object, leaving the caller to read the body into it.
 */
#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "recorder/swf/FlashSoundTags.h"

std::unique_ptr<FlashSpriteEnabled> CreateSpriteTag(std::uint16_t code)
{
    switch (code) {
    case 1:
        return std::make_unique<FlashTagShowFrame>();
    case 4:
        return std::make_unique<FlashTagPlaceObject>();
    case 5:
        return std::make_unique<FlashTagRemoveObject>();
    case 18:
        return std::make_unique<FlashTagSoundStreamHead>();
    case 19:
        // Raw and MP3 blocks share code 19, so the code cannot tell them apart and the raw form is
        // used.
        return std::make_unique<FlashTagSoundStreamBlock>();
    case 12:
        return std::make_unique<FlashTagDoAction>();
    case 26:
        // The form with clip actions reads every PlaceObject2.
        return std::make_unique<FlashTagPlaceObject2ex>();
    case 28:
        return std::make_unique<FlashTagRemoveObject2>();
    case 45:
        return std::make_unique<FlashTagSoundStreamHead2>();
    default:
        // Callers must expect null for codes not listed above.
        return nullptr;
    }
}
