/*
 * Exports an overlay as a sprite in three stages: the shapes of the steps are written and their
 * ids collected, the control tags are built in memory, and the finished sprite goes out after the
 * shapes it places. The caller's placement is then filled in from the sprite's id and the scaled
 * rectangle.
 */
#include "recorder/swf/OverlaySprite.h"

#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashActions.h"
#include "recorder/swf/FlashDisplayTags.h"

#include <memory>
#include <vector>

namespace {

// The identity written with its rotate fields, as the placements of the
// clip carry it.
FlashMatrix RotateFieldsMatrix(std::int32_t translateX, std::int32_t translateY)
{
    FlashMatrix matrix;
    matrix.SetRotate(FlashFixed(0.0), FlashFixed(0.0));
    matrix.SetTranslate(translateX, translateY);
    return matrix;
}

} // namespace

void WriteOverlaySprite(const OverlaySpriteSource& source, std::ostream& out, double scaleX, double scaleY,
                        const RECT& rect, std::uint16_t depth, FlashTagPlaceObject2ex& place, LONG& frameCount)
{
    const bool animated = source.animationFrameCount >= 2;
    // The last step is included: a count of 5 calls writeShape for steps 0 to 5, six times, while
    // 0 or 1 gives step 0 alone.
    const LONG lastStep = animated ? source.animationFrameCount : 0;
    std::vector<std::uint16_t> ids;
    for (LONG step = 0; step <= lastStep && source.writeShape; ++step) {
        const int id = source.writeShape(out, scaleX, scaleY, step);
        if (id >= 0)
            ids.push_back(static_cast<std::uint16_t>(id));
    }
    const bool loop = animated && source.loop;

    // The sprite tag references its control tags; they live until it is written.
    std::vector<std::unique_ptr<FlashSpriteEnabled>> tags;
    FlashTagSprite sprite;
    auto add = [&](std::unique_ptr<FlashSpriteEnabled> tag) {
        sprite.AddFlashTag(tag.get());
        tags.push_back(std::move(tag));
    };
    add(std::make_unique<FlashTagShowFrame>()); // the first frame is empty
    for (std::size_t j = 0; j < ids.size(); ++j) {
        // Each step gets its own depth, one above the step before, which is then removed in the
        // same frame. For j = 2, depth 3 is filled and depth 2 cleared.
        add(std::make_unique<FlashTagPlaceObject2>(static_cast<std::uint16_t>(j + 1), ids[j],
                                                   RotateFieldsMatrix(0, 0)));
        if (j > 0)
            add(std::make_unique<FlashTagRemoveObject2>(static_cast<std::uint16_t>(j)));
        add(std::make_unique<FlashTagShowFrame>());
    }
    auto actions = std::make_unique<FlashTagDoAction>();
    // Frame numbers in this action start at 0, so 1 skips the empty frame. The three actions are
    // handed over by address and must live until the sprite is written.
    FlashActionGotoFrame gotoFirstStep(1);
    FlashActionPlay play;
    FlashActionStop stop;
    if (loop) {
        actions->AddAction(&gotoFirstStep);
        actions->AddAction(&play);
    } else {
        actions->AddAction(&stop);
    }
    add(std::move(actions));
    add(std::make_unique<FlashTagShowFrame>());
    out << sprite;

    frameCount = static_cast<LONG>(ids.size());
    place.SetDepth(depth);
    place.SetCharacterId(sprite.GetID());
    // Twips, truncated toward zero and kept whole: a 16-bit field would wrap
    // past 1638 pixels.
    place.SetMatrix(RotateFieldsMatrix(static_cast<std::int32_t>(rect.left * scaleX * 20),
                                       static_cast<std::int32_t>(rect.top * scaleY * 20)));
    place.SetName(source.name.c_str());
}
