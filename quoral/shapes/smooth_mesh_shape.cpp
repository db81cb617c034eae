/*
 * Turns a keyframed polygon mesh into up to three drawings, a fill, a stroke and an extrusion, as
 * the mesh flags ask. A rebuild creates or destroys the drawings, gathers changes into changeMask,
 * applies the vertex constraints, refines the surface, samples the outlines, and then feeds and
 * updates the drawings. Painting, hit tests and transformed bounds go through those drawings.
 * setMesh, setSubdivisions and clone call buildQuadMesh before the rebuild, so that the refinement
 * works from the current faces and level.
 */
#include "quoral/shapes/smooth_mesh_shape.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/drawings/drawing.h"
#include "quoral/shapes/static_mesh_shape.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/textures/texture.h"

#include <algorithm>

namespace quoral {

SmoothMeshShape::SmoothMeshShape(Engine* engine, std::u16string name)
    : MeshShape(engine, std::move(name))
{
    shapeType = shapeTypeSmoothMesh;
}

SmoothMeshShape::~SmoothMeshShape()
{
    // Plain objects: deleting them needs nothing of the engine, which may
    // already be half gone.
    delete fill;
    delete stroke;
    delete extrusion;
}

// Checks the pointer as well as the flag, because the two can disagree: a flag may change after
// the last rebuild, and keepDrawings brings them together at the next one.
template <class F>
void SmoothMeshShape::forEnabledDrawings(F visit) const
{
    if (fill && !has(meshNoFill))
        visit(*fill);
    if (stroke && has(meshStroke))
        visit(*stroke);
    if (extrusion && has(meshExtrusion))
        visit(*extrusion);
}

// Makes the drawings held match the flags. It runs first in a rebuild, as the later steps write
// into the drawings and take a null one as not wanted.
void SmoothMeshShape::keepDrawings()
{
    auto keep = [this](Drawing*& drawing, bool wanted) {
        if (wanted && drawing == nullptr)
            drawing = engine->createDrawing();
        else if (!wanted && drawing != nullptr) {
            engine->destroyDrawing(drawing);
            drawing = nullptr;
        }
    };
    keep(fill, !has(meshNoFill));
    keep(stroke, has(meshStroke));
    keep(extrusion, has(meshExtrusion));
}

// Adds to changeMask by group: 1 for positions and stroke widths, 2 for texture coordinates, 4 for
// colours. Bits pile up until buildDrawings hands them on. Force sets all four bits, including 8,
// which makes buildDrawings rebuild a drawing's outlines.
void SmoothMeshShape::collectChanges(bool force)
{
    if (force) {
        changeMask = 15;
        return;
    }
    auto take = [this](Attribute& attribute, int32_t group) {
        if (attribute.changed)
            changeMask |= group;
        attribute.changed = false;
    };
    take(positions, 1);
    take(colors, 4);
    take(texCoords, 2);
    take(strokeWidths, 1);
    take(strokeColors, 4);
    take(extrusionFrontColors, 4);
    take(extrusionBackColors, 4);
}

// With minusOneIsNone the id -1 clears the pointer; without it, -1 is looked up like any other id.
// An object that already has the wanted id is kept without a lookup.
void SmoothMeshShape::refreshTextureObjects(bool minusOneIsNone)
{
    auto refresh = [&](int32_t id, Texture*& object) {
        if (minusOneIsNone && id == -1)
            object = nullptr;
        else if (object == nullptr || object->id != id)
            object = engine->findTexture(id);
    };
    refresh(texture.currentValue(), textureObject);
    refresh(strokeTexture.currentValue(), strokeTextureObject);
}

void SmoothMeshShape::rebuild(bool force)
{
    keepDrawings();
    collectChanges(force);
    size_t points = positions.currentValue().size();
    // setFaces does not size the extrusion colours, yet the outline sampling takes them along with
    // the other per-vertex arrays, so they are matched to the positions here.
    if (extrusionFrontColors.currentValue().size() != points)
        extrusionFrontColors.resizeArrays(points);
    if (extrusionBackColors.currentValue().size() != points)
        extrusionBackColors.resizeArrays(points);
    // Counts as a geometry change even when just a colour changed; the constraints applied next
    // can move vertices without any attribute being marked.
    changeMask |= 1;
    applyVertexConstraints();

    bool subdivided = false;
    if (subdivisions == 0) {
        resolveTextures();
    } else {
        updateTextureMatrix();
        refreshTextureObjects(true);
        // With meshOutlineFill the fill comes from the sampled outlines in buildDrawings, so
        // refining the surface would be wasted.
        if (!has(meshNoFill) && !has(meshOutlineFill)) {
            subdivide();
            subdivided = fill != nullptr;
        }
    }
    // Follows the constraints, so that it samples the moved vertices, and precedes the bounds,
    // which read the samples and the stroke band.
    sampleOutlines();
    provisionalBounds(subdivided);
    changed = true;
    buildDrawings();
}

// Bounds from the widest data at hand: the stroke's, else the outlines', else the refined fill's,
// else a zero box. buildDrawings then asks the drawings themselves; where no drawing is enabled,
// the values set here stand.
void SmoothMeshShape::provisionalBounds(bool subdivided)
{
    Box box;
    if (has(meshStroke)) {
        for (const auto& vertices : strokeBand.strokeVertexPositions)
            for (const Vector2f& p : vertices)
                box.add(p);
    } else if (has(meshOutlineFill) || subdivisions == 0) {
        for (const auto& points : outlineSamples.outlinePoints)
            for (const Vector2f& p : points)
                box.add(p);
    } else if (subdivided) {
        // The ends of the finest level's edges are all of its vertices,
        // which the surface wrote into the fill's slots.
        for (const Vector2f& p : fill->positions)
            box.add(p);
    }
    boundsMin = box.empty ? Vector2f(0, 0) : box.lower;
    boundsMax = box.empty ? Vector2f(0, 0) : box.upper;
    if (has(meshExtrusion)) {
        const Matrix& m = extrusionMatrix.currentValue();
        Vector2f lower = mapPoint(m, boundsMin), upper = mapPoint(m, boundsMax);
        // The box may still be empty while the bounds are zero, so the unmapped corners go in
        // again before the mapped ones. The result spans both ends of the extrusion.
        box.add(boundsMin);
        box.add(boundsMax);
        box.add(lower);
        box.add(upper);
        boundsMin = box.lower;
        boundsMax = box.upper;
    }
}

void SmoothMeshShape::subdivide()
{
    if (fill == nullptr)
        return;
    subdivision.subdivide(subdivisions, smoothWeight, positions.currentValue(),
                          colors.currentValue(), texCoords.currentValue(), vertexFlags, *fill);
}

void SmoothMeshShape::sampleOutlines()
{
    OutlineSource source{positions.currentValue(),       colors.currentValue(),
                         texCoords.currentValue(),       strokeColors.currentValue(),
                         strokeWidths.currentValue(),    extrusionFrontColors.currentValue(),
                         extrusionBackColors.currentValue(), vertexFlags};
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    quoral::sampleOutlines(outlines, source, flags, subdivisions, smoothWeight, outlineSamples);
    if (!has(meshStroke)) {
        // Drops the stations of an earlier stroke, so nothing stale is left once the stroke is
        // turned off.
        strokeBand.clear();
        return;
    }
    strokeBand.resize(outlines.size());
    StrokeSettings settings = strokeSettings();
    for (size_t i = 0; i < outlines.size(); ++i)
        buildStrokeStations(outlineSamples, i, settings, strokeBand);
}

// Used both for building the stations and for assembling the stroke, so that the two steps work
// from the same settings.
StrokeSettings SmoothMeshShape::strokeSettings() const
{
    StrokeSettings s;
    s.jointType = strokeJointType;
    s.capType = strokeCapType;
    s.alignment = strokeAlignment;
    s.pattern = strokePattern;
    s.dash = strokeDash;
    s.gap = strokeGap;
    s.roundCapSegments = roundCapSegments;
    s.subdivisions = subdivisions;
    s.closed = !has(meshOpenOutlines);
    return s;
}

void SmoothMeshShape::updateDrawingParameters()
{
    refreshTextureObjects(false);
    // Fill and extrusion share the surface texture and its matrix, while the stroke below has its
    // own texture and controls.
    for (Drawing* d : {fill, extrusion}) {
        if (d == nullptr)
            continue;
        d->texture = textureObject;
        d->textureOpacity = textureOpacity.currentValue();
        d->textureBrightness = textureBrightness.currentValue();
        d->textureContrast = textureContrast.currentValue();
        d->textureSaturation = textureSaturation.currentValue();
        d->textureMatrix = textureMatrix;
    }
    if (stroke) {
        stroke->texture = strokeTextureObject;
        stroke->textureOpacity = strokeTextureOpacity.currentValue();
        stroke->textureBrightness = strokeTextureBrightness.currentValue();
        stroke->textureContrast = strokeTextureContrast.currentValue();
        stroke->textureSaturation = strokeTextureSaturation.currentValue();
        stroke->textureMatrix = Matrix{};
        // A stretch of 2 scales x by 0.5. Zero or a negative value leaves the identity, which also
        // avoids dividing by zero.
        float stretch = strokeTextureStretch.currentValue();
        if (stretch > 0)
            stroke->textureMatrix.scaleXY(1.0f / stretch, 1.0f);
    }
}

void SmoothMeshShape::fillPlainTriangles()
{
    const std::vector<Vector2f>& p = positions.currentValue();
    fill->positions = p;
    fill->colors = colors.currentValue();
    fill->texCoords = texCoords.currentValue();
    // An animated array of another length must not break the drawing.
    fill->colors.resize(p.size());
    fill->texCoords.resize(p.size());
    fill->indices.clear();
    auto inRange = [&p](int32_t v) { return v >= 0 && static_cast<size_t>(v) < p.size(); };
    for (const std::vector<int32_t>& face : faces) {
        // One index out of range drops the whole face, as the drawing would otherwise be given an
        // index past its positions.
        if (face.size() < 3 || !std::all_of(face.begin(), face.end(), inRange))
            continue;
        // A fan around the first vertex: face 4,5,6,7 becomes 4,5,6 and 4,6,7.
        for (size_t j = 1; j + 1 < face.size(); ++j) {
            fill->indices.push_back(static_cast<uint32_t>(face[0]));
            fill->indices.push_back(static_cast<uint32_t>(face[j]));
            fill->indices.push_back(static_cast<uint32_t>(face[j + 1]));
        }
    }
}

void SmoothMeshShape::buildDrawings()
{
    for (Drawing* d : {fill, stroke, extrusion}) {
        if (d == nullptr)
            continue;
        // Each drawing gets its own copy of the mask before the shared one is cleared. An outline
        // fill whose geometry changed also gets bit 8, so its outlines are built again below.
        d->changeMask = changeMask;
        if (has(meshOutlineFill) && (changeMask & 1) != 0)
            d->changeMask |= 8;
    }
    changeMask = 0;
    updateDrawingParameters();

    // A refined fill needs nothing here, since subdivide has already written it. The two cases
    // that follow exclude each other through meshOutlineFill.
    if (fill && subdivisions == 0 && !has(meshOutlineFill))
        fillPlainTriangles();
    if (fill && !has(meshNoFill) && has(meshOutlineFill)) {
        fillOutlines(outlineSamples, *fill);
        fill->tessellate();
    }
    if (extrusion && has(meshExtrusion)) {
        feedExtrusion(outlineSamples, *extrusion);
        extrusion->buildExtrusion(extrusionMatrix.currentValue());
        // Replaces the mask given above, so the extrusion just built counts as changed throughout.
        extrusion->changeMask = 15;
    }
    if (stroke && has(meshStroke))
        assembleStroke(outlineSamples, strokeBand, strokeSettings(), *stroke);
    for (Drawing* d : {fill, stroke, extrusion}) {
        if (d == nullptr)
            continue;
        // Comes after the feeding, as outlines and update work on the finished contents.
        if ((d->changeMask & 8) != 0)
            d->buildOutlines();
        d->update();
    }
    // Starting with first set lets the drawings' box replace the provisional one instead of
    // widening it.
    bool first = true;
    getTransformedBounds(boundsMin, boundsMax, Matrix{}, first);
}

void SmoothMeshShape::draw(Node* node)
{
    if (extrusion && has(meshExtrusion))
        extrusion->draw(node, engine->extrusionColour);
    if (fill && !has(meshNoFill))
        fill->draw(node, engine->fillColour);
    if (stroke && has(meshStroke))
        stroke->draw(node, engine->strokeColour);
}

bool SmoothMeshShape::hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                                     const Matrix& back)
{
    bool hit = false;
    forEnabledDrawings([&](Drawing& d) {
        // Once one drawing is hit, the rest are not tested.
        hit = hit || d.hitTestOutline(point, radius, toTarget, back);
    });
    return hit;
}

bool SmoothMeshShape::containsPoint(const Vector2f& point)
{
    bool inside = false;
    forEnabledDrawings([&](Drawing& d) { inside = inside || d.containsPoint(point.x, point.y); });
    return inside;
}

bool SmoothMeshShape::getTransformedBounds(Vector2f& minimum, Vector2f& maximum,
                                           const Matrix& matrix, bool& first)
{
    forEnabledDrawings([&](Drawing& d) { d.accumulateBounds(minimum, maximum, matrix, first); });
    // True even with no drawing enabled; the box and the first mark are then left as the caller
    // passed them.
    return true;
}

Shape* SmoothMeshShape::clone() const
{
    SmoothMeshShape* copy = engine->createSmoothMeshShape(name);
    copyMeshTo(*copy);
    copy->extrusionFrontColors.copyFrom(extrusionFrontColors);
    copy->extrusionBackColors.copyFrom(extrusionBackColors);
    copy->textureOpacity.copyFrom(textureOpacity);
    copy->textureBrightness.copyFrom(textureBrightness);
    copy->textureContrast.copyFrom(textureContrast);
    copy->textureSaturation.copyFrom(textureSaturation);
    copy->strokeTextureOpacity.copyFrom(strokeTextureOpacity);
    copy->strokeTextureBrightness.copyFrom(strokeTextureBrightness);
    copy->strokeTextureContrast.copyFrom(strokeTextureContrast);
    copy->strokeTextureSaturation.copyFrom(strokeTextureSaturation);
    copy->strokeTextureStretch.copyFrom(strokeTextureStretch);
    copy->extrusionMatrix.copyFrom(extrusionMatrix);
    copy->subdivisions = subdivisions;
    copy->strokePattern = strokePattern;
    copy->strokeDash = strokeDash;
    copy->strokeGap = strokeGap;
    copy->smoothWeight = smoothWeight;
    // Needs the faces, flags and level copied above. The rebuild after it creates the copy's own
    // drawings; no drawing is shared with this shape.
    copy->buildQuadMesh();
    copy->rebuild(true);
    return copy;
}

void SmoothMeshShape::setActive(bool active)
{
    // A fill stands for an active shape. With meshNoFill there is none after a rebuild, so each
    // activation rebuilds such a shape. Deactivating does nothing here.
    if (!active || fill != nullptr)
        return;
    // Creates the three drawings whatever the flags say; keepDrawings, at the start of the
    // rebuild, destroys those not wanted.
    for (Drawing** d : {&fill, &stroke, &extrusion})
        if (*d == nullptr)
            *d = engine->createDrawing();
    rebuild(true);
}

// The faces and outlines stay, so buildQuadMesh can derive the quad mesh again; the boundary edges
// come back through setFaces.
void SmoothMeshShape::releaseCache()
{
    subdivision.clear();
    outlineSamples.clear();
    strokeBand.clear();
    boundaryEdges.clear();
}

bool SmoothMeshShape::isCacheEmpty() const
{
    return subdivision.baseVertices.empty();
}

void SmoothMeshShape::setMesh(const std::vector<std::vector<int32_t>>& newFaces, bool rebuildNow)
{
    setFaces(newFaces);
    // A caller that passes false has to call buildQuadMesh and rebuild itself before the new faces
    // show.
    if (!rebuildNow)
        return;
    buildQuadMesh();
    rebuild(true);
}

void SmoothMeshShape::setSubdivisions(int32_t n, bool rebuildNow)
{
    subdivisions = std::clamp(n, 0, maxSubdivisions);
    if (!rebuildNow)
        return;
    // The quad mesh is built for a given level, so a new level needs a new one before the rebuild.
    buildQuadMesh();
    rebuild(true);
}

// The first level makes one quad per corner and each further level splits a quad into four. A
// triangle and a quad have 7 corners, so 3 levels give 7 * 16 = 112. Faces with fewer than three
// corners add nothing.
int64_t SmoothMeshShape::refinedQuads(const std::vector<std::vector<int32_t>>& faces, int32_t levels)
{
    if (levels <= 0)
        return 0;
    int64_t corners = 0;
    for (const std::vector<int32_t>& face : faces)
        if (face.size() >= 3)
            corners += static_cast<int64_t>(face.size());
    // At most 6 levels: 4^5 times a count of corners that fits in memory.
    return corners << (2 * (std::min(levels, maxSubdivisions) - 1));
}

// Lowers the level until the quads fit the budget: one four-cornered face asked for 5 levels with
// a budget of 100 goes 1024, 256, 64 and settles on 3. Level 0 is accepted whatever the budget.
int32_t SmoothMeshShape::levelsWithin(const std::vector<std::vector<int32_t>>& faces, int32_t levels,
                                      int64_t budget)
{
    int32_t n = std::clamp(levels, 0, maxSubdivisions);
    while (n > 0 && refinedQuads(faces, n) > budget)
        --n;
    return n;
}

void SmoothMeshShape::buildQuadMesh()
{
    // Set before the early return, so an unrefined mesh is marked as changed throughout too.
    changeMask = 15;
    if (subdivisions <= 0)
        return;
    // The positions may have changed length since setFaces, so the arrays are matched again, this
    // time with the extrusion colours.
    size_t points = positions.currentValue().size();
    colors.resizeArrays(points);
    texCoords.resizeArrays(points);
    strokeColors.resizeArrays(points);
    extrusionFrontColors.resizeArrays(points);
    extrusionBackColors.resizeArrays(points);
    strokeWidths.resizeArrays(points);
    vertexFlags.resize(points, 0);
    vertexParameters.resize(points, 0.0f);
    subdivision.buildQuadMesh(faces, static_cast<int32_t>(points), subdivisions,
                              has(meshOutlineFill));
}

StaticMeshShape* SmoothMeshShape::freeze()
{
    // Clears the member of a drawing it passes on, so this shape's destructor does not delete it.
    // A drawing that is not wanted stays here, and null is passed in its place.
    auto handOver = [](Drawing*& drawing, bool wanted) {
        Drawing* taken = wanted ? drawing : nullptr;
        if (wanted)
            drawing = nullptr;
        return taken;
    };
    Drawing* frozenFill = handOver(fill, !has(meshNoFill));
    Drawing* frozenStroke = handOver(stroke, has(meshStroke));
    Drawing* frozenExtrusion = handOver(extrusion, has(meshExtrusion));
    return new StaticMeshShape(engine, frozenFill, frozenStroke, frozenExtrusion, name);
}

} // namespace quoral
