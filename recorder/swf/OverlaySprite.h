// The movie clip of an exported overlay: an empty first frame, one frame
// per drawing step of its picture, and a last frame that stops on the last
// step or loops back to the first. The placement of the clip in the main
// timeline is prepared for the caller, not written.
#pragma once

#include "recorder/swf/FlashPlaceObject2ex.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// What the clip needs of an overlay; the overlay layer fills it in (the
// SWF writer sits below the overlays and does not see their classes).
struct OverlaySpriteSource {
    // Writes the definition tags of one drawing step and returns the id of
    // the character to place, or -1 when the step has none.
    std::function<int(std::ostream& out, double scaleX, double scaleY, LONG step)> writeShape;
    // The animation length of a callout drawn in steps (2 or more): steps 0
    // to that number are written. Anything less writes step 0 alone.
    LONG animationFrameCount = 0;
    // Whether the steps repeat; only an animated callout loops.
    bool loop = false;
    // The instance name under which the movie's scripts reach the clip.
    std::string name;
};

// Writes the clip to `out` and fills `place` with its depth, id, position
// (the rectangle's left and top, scaled, in twips) and name. `frameCount`
// receives the number of steps placed. Steps without a character are
// skipped, so that no frame places an undefined character.
void WriteOverlaySprite(const OverlaySpriteSource& source, std::ostream& out, double scaleX, double scaleY,
                        const RECT& rect, std::uint16_t depth, FlashTagPlaceObject2ex& place, LONG& frameCount);
