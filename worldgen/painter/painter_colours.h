#pragma once
#include <cstdint>

#include "worldgen/painter/block_painter.h"

// A painter's colour scheme (its three bands) kept aside, so one painter can
// switch between the walls, the shade inside and the roof of a building and
// come back to each exactly.
namespace zarn {

inline BlockPainter::Colour scaledColour(const BlockPainter::Colour& c, float s)
{
    return BlockPainter::Colour(c.x * s, c.y * s, c.z * s);
}

struct PainterColours {
    BlockPainter::Colour colours[3];
    int32_t modes[3] = {0, 0, 0};
    float heights[3] = {0.0f, 0.0f, 0.0f};
    bool followTerrain = false;

    static PainterColours of(const BlockPainter& painter)
    {
        PainterColours s;
        for (int b = 0; b < 3; ++b) {
            s.colours[b] = painter.colours[b];
            s.modes[b] = painter.colourModes[b];
            s.heights[b] = painter.bandHeights[b];
        }
        s.followTerrain = painter.bandsFollowTerrain;
        return s;
    }

    void applyTo(BlockPainter& painter) const
    {
        for (int b = 0; b < 3; ++b) {
            painter.colours[b] = colours[b];
            painter.colourModes[b] = modes[b];
            painter.bandHeights[b] = heights[b];
        }
        painter.bandsFollowTerrain = followTerrain;
    }

    // Every band's colour times s.
    PainterColours shaded(float s) const
    {
        PainterColours r = *this;
        for (auto& c : r.colours)
            c = scaledColour(c, s);
        return r;
    }
};

} // namespace zarn
