// One drawing call of a Graphics: a Cairo context on its target, clipped to
// the target's area and the Graphics' clip, with its compositing, smoothing
// and transform.
#pragma once

#include "target.h"

namespace Gdiplus {

inline cairo_antialias_t Antialias(SmoothingMode mode)
{
    return mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias8x8
        ? CAIRO_ANTIALIAS_GOOD
        : CAIRO_ANTIALIAS_NONE;
}

// Runs one drawing call: a Cairo context on the target, clipped to the
// device area and the Graphics' clip, with its compositing and smoothing.
class Drawing {
public:
    Drawing(GraphicsTarget& target, const Graphics::State& state)
        : m_target(target)
    {
        cairo_surface_t* surface = target.Begin();
        if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return;
        m_cr = cairo_create(surface);
        Region area = target.DeviceArea();
        if (!state.clip.IsInfinite()) {
            Region clip(state.clip);
            clip.Transform(&target.toSurface);
            area.Intersect(&clip);
        }
        const std::vector<Rect> rects = area.Scans();
        for (const Rect& r : rects)
            cairo_rectangle(m_cr, r.X, target.flipped ? target.height - r.Y - r.Height : r.Y, r.Width, r.Height);
        cairo_clip(m_cr);
        m_empty = rects.empty();
        cairo_set_operator(
            m_cr, state.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        cairo_set_antialias(m_cr, Antialias(state.smoothing));
        cairo_set_tolerance(m_cr, 0.05);
        m_toPicture = state.world;
        m_toPicture.Multiply(&target.toSurface, MatrixOrderAppend);
        SetMatrix(m_cr, ToSurface(0));
    }
    ~Drawing()
    {
        if (m_cr)
            cairo_destroy(m_cr);
        m_target.End();
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    cairo_t* cr() const { return m_cr; }
    // World to surface pixels, after moving by `offset` pixels right and
    // down in the picture.
    Matrix ToSurface(REAL offset) const
    {
        Matrix m(m_toPicture);
        m.Translate(offset, offset, MatrixOrderAppend);
        if (m_target.flipped) {
            m.Scale(1, -1, MatrixOrderAppend);
            m.Translate(0, static_cast<REAL>(m_target.height), MatrixOrderAppend);
        }
        return m;
    }
    // Nothing to draw: no surface, or everything clipped away.
    bool Idle() const { return !m_cr || m_empty; }

private:
    GraphicsTarget& m_target;
    cairo_t* m_cr = nullptr;
    bool m_empty = false;
    Matrix m_toPicture;
};

} // namespace Gdiplus
