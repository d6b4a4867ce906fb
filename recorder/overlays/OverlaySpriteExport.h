// The movie clip of an overlay for the SWF movie builder: the overlay's
// drawing steps (every step of an animated callout, else its one picture)
// wrapped by the SWF writer's overlay sprite.
#pragma once

#include "recorder/overlays/Overlay.h"

#include "recorder/swf/OverlaySprite.h"

// What the sprite writer needs of `overlay`: an animated callout (an
// animation of 2 frames or more) gives all its steps and its loop flag,
// any other overlay its step 0 without looping.
OverlaySpriteSource SpriteSourceOf(IOverlay& overlay);

// Writes the clip of `overlay` and prepares its placement (see the SWF
// writer's WriteOverlaySprite).
void WriteOverlaySprite(IOverlay& overlay, std::ostream& out, double scaleX, double scaleY, const RECT& rect,
                        std::uint16_t depth, FlashTagPlaceObject2ex& place, LONG& frameCount);
