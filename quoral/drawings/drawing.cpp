/*
 * Keeps a mesh's bounding box and answers point and bounds queries from its positions. Run update
 * after positions change, because containsPoint rejects points by the stored box; accumulateBounds
 * reads the positions themselves and does not need it.
 */
#include "quoral/drawings/drawing.h"

#include "quoral/core/point_mapping.h"

namespace quoral {

void Drawing::update()
{
    Box box;
    for (const Vector2f& p : positions)
        box.add(p);
    boundsMin = box.empty ? Vector2f(0, 0) : box.lower;
    boundsMax = box.empty ? Vector2f(0, 0) : box.upper;
}

void Drawing::draw(Node*, const Vector4f&) {}

void Drawing::clear()
{
    positions.clear();
    colors.clear();
    texCoords.clear();
    indices.clear();
    contours.clear();
    outlines.clear();
    texture = nullptr;
    update();
}

bool Drawing::containsPoint(float x, float y) const
{
    if (x < boundsMin.x || y < boundsMin.y || x > boundsMax.x || y > boundsMax.y)
        return false;
    // Each crossed edge flips the answer across all loops, so two crossings, as from inside a
    // hole, count as outside.
    bool inside = false;
    const size_t count = positions.size();
    for (const auto& loop : outlines) {
        for (size_t k = 0; k < loop.size(); ++k) {
            const int32_t i = loop[k];
            const int32_t j = loop[(k + 1) % loop.size()];
            // One index out of range ends the whole test as a miss.
            if (i < 0 || j < 0 || static_cast<size_t>(i) >= count || static_cast<size_t>(j) >= count)
                return false;
            const Vector2f& a = positions[static_cast<size_t>(i)];
            const Vector2f& b = positions[static_cast<size_t>(j)];
            if (rayCrosses(Vector2f(x, y), a, b))
                inside = !inside;
        }
    }
    return inside;
}

void Drawing::accumulateBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                               bool& first) const
{
    if (positions.empty())
        return;
    // The flag `first` doubles as the box's empty state, which lets a caller pass the same three
    // variables through several drawings.
    Box box{minimum, maximum, first};
    for (const Vector2f& p : positions)
        box.add(mapPoint(matrix, p));
    minimum = box.lower;
    maximum = box.upper;
    first = false;
}

} // namespace quoral
