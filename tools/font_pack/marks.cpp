#include "marks.h"

#include <cmath>
#include <numbers>

namespace font_pack {

namespace {

constexpr double degrees = std::numbers::pi / 180.0;

OutlinePoint at(double x, double y, bool onCurve = true)
{
    return {int32_t(std::lround(x)), int32_t(std::lround(y)), onCurve};
}

// Clockwise (a filled contour) or anticlockwise (a hole), starting at the
// top: on-curve points every 45 degrees, their control points between them
// on the tangents' crossing.
Contour circle(double cx, double cy, double radius, bool clockwise)
{
    Contour contour;
    const double control = radius / std::cos(22.5 * degrees);
    for (int k = 0; k < 16; ++k) {
        const double angle = (clockwise ? k : -k) * 22.5 * degrees;
        const double r = k % 2 == 0 ? radius : control;
        contour.push_back(at(cx + r * std::sin(angle), cy + r * std::cos(angle), k % 2 == 0));
    }
    return contour;
}

} // namespace

GlyphOutline starMark(const FontMetrics& metrics)
{
    // A regular star's inner points lie at 0.38 of its outer radius; a
    // plumper one keeps its arms open at the small sizes of the texts.
    const double outer = metrics.capHeight * 0.5;
    const double inner = outer * 0.46;
    const double side = metrics.unitsPerEm * 0.03;
    const double width = 2 * outer * std::sin(72 * degrees);
    const double cx = side + width / 2;
    const double bottom = (metrics.capHeight - outer * (1 + std::cos(36 * degrees))) / 2;
    const double cy = bottom + outer * std::cos(36 * degrees);
    Contour star;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 == 0 ? outer : inner;
        star.push_back(at(cx + r * std::sin(k * 36 * degrees), cy + r * std::cos(k * 36 * degrees)));
    }
    return {{star}, int32_t(std::lround(width + 2 * side))};
}

GlyphOutline coinMark(const FontMetrics& metrics)
{
    const double radius = metrics.capHeight * 0.47;
    const double side = metrics.unitsPerEm * 0.05;
    const double cx = side + radius, cy = metrics.capHeight / 2.0;
    GlyphOutline coin;
    coin.contours = {circle(cx, cy, radius, true), circle(cx, cy, radius * 0.8, false),
                     circle(cx, cy, radius * 0.6, true)};
    coin.advance = int32_t(std::lround(2 * (radius + side)));
    return coin;
}

std::vector<Replacement> gameMarks(const FontMetrics& metrics)
{
    return {{0x00B1, starMark(metrics)}, {0x00AE, coinMark(metrics)}};
}

} // namespace font_pack
