/*
 * Describes an overlay to the SWF sprite writer as a shape callback, a name and, for animated
 * callouts, a frame count and loop flag.
 */
#include "recorder/overlays/OverlaySpriteExport.h"

#include "recorder/overlays/GraphicsOverlay.h"

OverlaySpriteSource SpriteSourceOf(IOverlay& overlay)
{
    OverlaySpriteSource source;
    // The callback holds a reference to the overlay, which must therefore outlive the returned
    // source.
    source.writeShape = [&overlay](std::ostream& out, double scaleX, double scaleY, LONG step) {
        return overlay.WriteFlashShape(out, scaleX, scaleY, step);
    };
    // A callout with a count of 1 keeps the defaults, like any still overlay.
    if (auto* callout = dynamic_cast<CGraphicsOverlay*>(&overlay); callout && callout->GetAnimationFrameCount() >= 2) {
        source.animationFrameCount = callout->GetAnimationFrameCount();
        source.loop = callout->GetLoopAnimation() != FALSE;
    }
    source.name = static_cast<const char*>(overlay.GetName());
    return source;
}

void WriteOverlaySprite(IOverlay& overlay, std::ostream& out, double scaleX, double scaleY, const RECT& rect,
                        std::uint16_t depth, FlashTagPlaceObject2ex& place, LONG& frameCount)
{
    WriteOverlaySprite(SpriteSourceOf(overlay), out, scaleX, scaleY, rect, depth, place, frameCount);
}
