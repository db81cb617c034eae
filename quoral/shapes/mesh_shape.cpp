/*
 * Turns keyframed polygon positions and face lists into boundary edges, outline loops, a bounding
 * box and a texture matrix, and answers point queries from them. Positions come first: setFaces
 * checks the face indices against them and sizes the per-vertex arrays to match. The outline loops
 * it derives are what applyVertexConstraints walks when it moves vertices. resolveTextures
 * refreshes the box that containsPoint tests first, so moved positions show up in that test after
 * it has run.
 */
#include "quoral/shapes/mesh_shape.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/textures/texture.h"

#include <cmath>
#include <map>

namespace quoral {

MeshShape::MeshShape(Engine* engine, std::u16string name) : Shape(engine, std::move(name))
{
    // Registers the members by address; an attribute added to the class must be listed here too,
    // or addAttribute is not called for it.
    for (Attribute* a : std::initializer_list<Attribute*>{
             &positions, &texCoords, &colors, &strokeColors, &extrusionFrontColors,
             &extrusionBackColors, &strokeWidths, &textureTranslation, &texturePivot,
             &textureRotation, &textureDeformation, &textureOpacity, &textureBrightness,
             &textureContrast, &textureSaturation, &strokeTextureOpacity,
             &strokeTextureBrightness, &strokeTextureContrast, &strokeTextureSaturation,
             &strokeTextureStretch, &texture, &strokeTexture, &extrusionMatrix})
        addAttribute(a);
    shapeType = shapeTypeMesh;
}

void MeshShape::draw(Node*) {}

namespace {

// Consecutive vertex pairs of a face, the last pairing with the first.
template <class F>
void forEachEdge(const std::vector<int32_t>& face, F&& visit)
{
    for (size_t k = 0; k < face.size(); ++k)
        visit(face[k], face[(k + 1) % face.size()]);
}

// Takes either winding: inside, the three edge values share one sign. For corners (0,0), (4,0),
// (0,4) the point (1,1) gives 4, 8 and 4, so it is inside; (2,0) gives 0 on the first edge, which
// counts as neither above nor below.
bool strictlyInside(const Vector2f& p, const Vector2f (&corner)[3])
{
    int above = 0, below = 0;
    for (int k = 0; k < 3; ++k) {
        const Vector2f& a = corner[k];
        const Vector2f& b = corner[(k + 1) % 3];
        const float e = (p.x - a.x) * (a.y - b.y) + (p.y - a.y) * (b.x - a.x);
        above += e > 0.0f;
        below += e < 0.0f;
    }
    return above == 3 || below == 3;
}

} // namespace

bool MeshShape::setFaces(const std::vector<std::vector<int32_t>>& newFaces)
{
    const size_t n = positions.currentValue().size();
    for (const auto& face : newFaces)
        for (int32_t v : face)
            if (v < 0 || static_cast<size_t>(v) >= n)
                return false;

    colors.resizeArrays(n);
    strokeColors.resizeArrays(n);
    texCoords.resizeArrays(n);
    strokeWidths.resizeArrays(n);
    vertexFlags.resize(n, 0);
    vertexParameters.resize(n, 0.0f);
    faces = newFaces;

    // An edge shared by two faces of the same winding runs in opposite directions and cancels.
    // Faces 0,1,2 and 0,2,3: the first leaves 2-0, the second's 0-2 erases it, and 0-1, 1-2, 2-3,
    // 3-0 remain. Two faces that run along an edge in the same direction do not cancel it.
    boundaryEdges.clear();
    for (const auto& face : faces) {
        // A two-vertex face is a bare line. Both directions are boundary, so its outline goes
        // there and back and holds the two vertices once.
        if (face.size() == 2) {
            boundaryEdges.insert({face[0], face[1]});
            boundaryEdges.insert({face[1], face[0]});
        } else if (face.size() > 2) {
            forEachEdge(face, [&](int32_t d, int32_t e) {
                if (!boundaryEdges.erase({e, d}))
                    boundaryEdges.insert({d, e});
            });
        }
    }

    // A list per vertex, because outlines that touch at a vertex leave it by several edges.
    // Walking the faces instead of the edge set keeps the successors in face order.
    std::map<int32_t, std::vector<int32_t>> successors;
    for (const auto& face : faces)
        if (face.size() >= 2)
            forEachEdge(face, [&](int32_t d, int32_t e) {
                if (boundaryEdges.count({d, e}))
                    successors[d].push_back(e);
            });

    outlines.clear();
    while (!successors.empty()) {
        std::vector<int32_t>& loop = outlines.emplace_back();
        int32_t start = successors.begin()->first;
        // A lone face keeps its own starting vertex: face 3,1,2 gives the outline 3,1,2 and not
        // 1,2,3, which the lowest key would give.
        if (faces.size() == 1 && !faces[0].empty() && successors.count(faces[0][0]))
            start = faces[0][0];
        int32_t v = start;
        do {
            auto found = successors.find(v);
            // A vertex with no unused edge ends the chain before it gets back to the start. Each
            // step uses up one edge, so the walk ends in any case.
            if (found == successors.end())
                break;
            const int32_t w = found->second.front();
            found->second.erase(found->second.begin());
            if (found->second.empty())
                successors.erase(found);
            loop.push_back(v);
            v = w;
        } while (v != start);
    }
    return true;
}

bool MeshShape::containsPoint(const Vector2f& point)
{
    if (point.x < boundsMin.x || point.y < boundsMin.y || point.x > boundsMax.x ||
        point.y > boundsMax.y)
        return false;
    const std::vector<Vector2f>& p = positions.currentValue();
    // The indices were checked when the faces were set, but the current positions may since have
    // another length, so a triangle with a vertex out of range is passed over.
    auto at = [&](int32_t i, Vector2f& out) {
        if (i < 0 || static_cast<size_t>(i) >= p.size())
            return false;
        out = p[static_cast<size_t>(i)];
        return true;
    };
    for (const auto& face : faces) {
        for (size_t k = 2; k < face.size(); ++k) {
            Vector2f corner[3];
            if (at(face[0], corner[0]) && at(face[k - 1], corner[1]) && at(face[k], corner[2]) &&
                strictlyInside(point, corner))
                return true;
        }
    }
    return false;
}

void MeshShape::updateTextureMatrix()
{
    const Vector2f& t = textureTranslation.currentValue();
    const Vector2f& p = texturePivot.currentValue();
    const Vector3f& r = textureRotation.currentValue();
    textureMatrix.setIdentity();
    textureMatrix.translate(t.x, t.y, 0.0f);
    // The rotations and the deformation stand between the pivot's translation and its reverse, so
    // a zero pivot leaves them acting about the origin. Keep the order, since these steps do not
    // commute.
    textureMatrix.translate(p.x, p.y, 0.0f);
    textureMatrix.rotateX(r.x);
    textureMatrix.rotateY(r.y);
    textureMatrix.rotateZ(r.z);
    textureMatrix.multiply(textureDeformation.currentValue());
    textureMatrix.translate(p.x * -1.0f, p.y * -1.0f, 0.0f);
}

void MeshShape::resolveTextures()
{
    updateTextureMatrix();
    // A lookup happens when the id differs from the object held, or while no object is held; the
    // id -1 means no texture and drops the pointer.
    auto resolve = [this](int32_t id, Texture*& object) {
        if (id == -1)
            object = nullptr;
        else if (object == nullptr || object->id != id)
            object = engine->findTexture(id);
    };
    resolve(texture.currentValue(), textureObject);
    resolve(strokeTexture.currentValue(), strokeTextureObject);
    Box box;
    for (const Vector2f& p : positions.currentValue())
        box.add(p);
    boundsMin = box.empty ? Vector2f(0, 0) : box.lower;
    boundsMax = box.empty ? Vector2f(0, 0) : box.upper;
    changed = true;
}

bool MeshShape::getPointBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                               bool& first)
{
    const std::vector<Vector2f>& points = positions.currentValue();
    // Without points the caller's box and its first mark stay as they were. The answer is still
    // true, so the caller does not fall back on the corners of the shape's box.
    if (points.empty())
        return true;
    Box box{minimum, maximum, first};
    for (const Vector2f& p : points)
        box.add(mapPoint(matrix, p));
    minimum = box.lower;
    maximum = box.upper;
    first = false;
    return true;
}

void MeshShape::savePositions() { positions.storeValue(1); }
void MeshShape::restorePositions() { positions.applyValue(1); }

void MeshShape::deform(const Vector2f& bindPosition, const Vector2f& bindSize,
                       const Vector2f& deformedPosition, const Vector2f& deformedSize,
                       const Matrix& toFrame, const Matrix& back)
{
    // Share of the stretch a coordinate takes: 0 before the frame, 1 beyond it. A frame of size
    // zero never reaches the division, as no value is both at or past the origin and below it.
    auto fraction = [](float u, float origin, float size) {
        if (u < origin)
            return 0.0f;
        if (u < origin + size)
            return (u - origin) / size;
        return 1.0f;
    };
    const size_t count = positions.currentValue().size();
    for (std::vector<Vector2f>& array : positions.values) {
        for (size_t i = 0; i < count && i < array.size(); ++i) {
            const Vector2f q = mapPoint(toFrame, array[i]);
            const float fx = fraction(q.x, bindPosition.x, bindSize.x);
            const float fy = fraction(q.y, bindPosition.y, bindSize.y);
            // For a frame from 10 with size 100 moved to 30 with size 200, 60 has the fraction 0.5
            // and lands on 60 - 10 + 30 + 50 = 130, the new middle. 5 goes to 25, still 5 before
            // the start, and 120 to 240, still 10 past the end.
            const float u = q.x - bindPosition.x + deformedPosition.x +
                            (deformedSize.x - bindSize.x) * fx;
            const float v = q.y - bindPosition.y + deformedPosition.y +
                            (deformedSize.y - bindSize.y) * fy;
            array[i] = mapPoint(back, Vector2f(u, v));
        }
    }
    resolveTextures();
}

void MeshShape::fitToBounds(const Vector2f& minimum, const Vector2f& maximum)
{
    Vector2f lower, upper;
    bool first = true;
    // The identity matrix and a set first mark give the plain box of the current points, not the
    // stored bounds, which may be older.
    getPointBounds(lower, upper, Matrix{}, first);
    std::vector<Vector2f>& points = positions.currentValue();
    if (points.empty())
        return;
    Vector2f scale;
    for (int axis = 0; axis < 2; ++axis) {
        const float extent = upper[axis] - lower[axis];
        // Points without extent on an axis would divide by zero: they go to
        // the rectangle's minimum unscaled, as a rectangle without width
        // leaves them where they are.
        scale[axis] = extent != 0.0f ? (maximum[axis] - minimum[axis]) / extent : 1.0f;
        if (std::fabs(scale[axis]) < 1e-18f) {
            lower[axis] = minimum[axis];
            scale[axis] = 1.0f;
        }
    }
    // Points from 2 to 6 fitted to 10 to 30 have scale 5, so 3 goes to 15. The stored bounds are
    // not touched here; resolveTextures brings them up to date.
    for (Vector2f& p : points)
        p = Vector2f((p.x - lower.x) * scale.x + minimum.x, (p.y - lower.y) * scale.y + minimum.y);
}

// Moves the current positions in place, in two passes over each outline: corner handles first,
// then the vertices on segments, because a segment may end at a handle that has just moved.
void MeshShape::applyVertexConstraints()
{
    std::vector<Vector2f>& p = positions.currentValue();
    auto valid = [&](int32_t v) {
        return v >= 0 && static_cast<size_t>(v) < p.size() &&
               static_cast<size_t>(v) < vertexFlags.size() &&
               static_cast<size_t>(v) < vertexParameters.size();
    };
    for (const auto& loop : outlines) {
        const int64_t n = static_cast<int64_t>(loop.size());
        // Below three vertices the handles would be the corner itself.
        if (n < 3)
            continue;
        // One index out of range skips the whole loop, since the lambdas below read positions,
        // flags and parameters unchecked.
        bool allValid = true;
        for (int32_t v : loop)
            allValid = allValid && valid(v);
        if (!allValid)
            continue;
        // Wraps positions on both sides, as the remainder of a negative number is negative: with n
        // = 4, -1 becomes -1 + 4 = 3.
        auto vertex = [&](int64_t j) { return loop[static_cast<size_t>(((j % n) + n) % n)]; };
        auto kind = [&](int64_t j) { return constraintOf(vertexFlags[size_t(vertex(j))]); };
        auto point = [&](int64_t j) -> Vector2f& { return p[size_t(vertex(j))]; };

        for (int64_t j = 0; j < n; ++j) {
            if (kind(j) != vertexConstraintCornerHandles)
                continue;
            const float distance = vertexParameters[size_t(vertex(j))];
            for (int64_t direction : {int64_t(1), int64_t(-1)}) {
                // If the third vertex along is a corner with handles too, the two vertices between
                // are the handles of one segment and this handle points at that far corner.
                // Otherwise it points at the vertex just past itself.
                const int64_t target = kind(j + 3 * direction) == vertexConstraintCornerHandles
                                           ? j + 3 * direction
                                           : j + 2 * direction;
                const Vector2f c = point(j);
                const Vector2f t = point(target);
                // Coinciding points give no direction, and the length below would be a zero
                // divisor.
                if (t == c)
                    continue;
                const Vector2f d(t.x - c.x, t.y - c.y);
                // The parameter is a length, not a share: from corner (0,0) towards (10,0) a
                // distance of 3 gives 0.3 and puts the handle at (3,0).
                const float along = distance / d.length();
                point(j + direction) = Vector2f(c.x + d.x * along, c.y + d.y * along);
            }
        }
        for (int64_t j = 0; j < n; ++j) {
            if (kind(j) != vertexConstraintOnSegment)
                continue;
            // Skips over neighbours that are constrained themselves, so a run of them is laid out
            // between the same two free ends. The limits stop the search within one turn when the
            // whole loop is constrained.
            int64_t after = j + 1, before = j - 1;
            while (after < j + n - 1 && kind(after) == vertexConstraintOnSegment)
                ++after;
            while (before > j - n + 1 && kind(before) == vertexConstraintOnSegment)
                --before;
            // The parameter weighs the vertex before: 1 lands on it, 0 on the one after. Between x
            // = 0 before and x = 8 after, 0.25 gives 6.
            const float f = vertexParameters[size_t(vertex(j))];
            const Vector2f a = point(after);
            const Vector2f b = point(before);
            point(j) = Vector2f(b.x * f + a.x * (1.0f - f), b.y * f + a.y * (1.0f - f));
        }
    }
}

void MeshShape::copyMeshTo(MeshShape& copy) const
{
    copy.positions.copyFrom(positions);
    copy.colors.copyFrom(colors);
    copy.strokeColors.copyFrom(strokeColors);
    copy.strokeWidths.copyFrom(strokeWidths);
    copy.texCoords.copyFrom(texCoords);
    copy.texture.copyFrom(texture);
    copy.strokeTexture.copyFrom(strokeTexture);
    copy.textureTranslation.copyFrom(textureTranslation);
    copy.textureRotation.copyFrom(textureRotation);
    copy.texturePivot.copyFrom(texturePivot);
    copy.textureDeformation.copyFrom(textureDeformation);
    copy.vertexFlags = vertexFlags;
    copy.vertexParameters = vertexParameters;
    copy.flags = flags;
    copy.strokeJointType = strokeJointType;
    copy.strokeCapType = strokeCapType;
    copy.strokeAlignment = strokeAlignment;
    // Needs the copied positions to check the faces against, and derives the edges and outlines
    // anew. The textures and bounds follow last, from the values copied above.
    copy.setFaces(faces);
    copy.resolveTextures();
}

Shape* MeshShape::clone() const
{
    MeshShape* copy = engine->createMeshShape(name);
    copyMeshTo(*copy);
    return copy;
}

} // namespace quoral
