/*
 * Draws the world map into a draw list: terrain tiles, explored cells, a land's border, markers
 * and a route. WorldMap::draw sets the camera first, then gathers the frame's shared values into a
 * MapFrame that the helper steps read. Tiles come first because the cursor's pick on them chooses
 * the land whose border follows. Positions stay in fixed point until they are taken relative to
 * the view centre and turned into samples of the level. Order in depth comes from the last
 * argument of addSprite, where a larger offset lies nearer, so the steps' offsets must be kept in
 * step with each other.
 */
#include "core/math/floor_divide.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "quoral/core/engine.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarn {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

namespace {

constexpr int32_t unitBoxSlot = 2630;
constexpr int32_t graveStoneSlot = 3559;
// Tested against a creature's actionVariant; a creature with this bit gets a marker only while the
// local player has not cleared its home region.
constexpr uint16_t belongsToPlace = 0x100;
constexpr uint8_t insidePlaceStructure = 0x20;

// Where the drawing puts things: relative to the view centre, in samples.
struct MapSpace {
    WorldPosition centre;
    int32_t spacing = 1;

    // Subtracts in integers before going to float, so precision does not suffer far from the
    // world's origin. A difference of 8 * 65536 at spacing 4 gives 2 samples.
    Vector3f rel(const WorldPosition& p) const
    {
        const double k = 1.0 / 65536.0 / double(spacing);
        return {float(double(p.x - centre.x) * k), float(double(p.y - centre.y) * k),
                float(double(p.z - centre.z) * k)};
    }
    static WorldPosition blocks(int64_t x, int64_t y, int64_t z) { return {x * fixedOne, y * fixedOne, z * fixedOne}; }
};

// A point outside the shown square pulled toward the centre along the line
// to it until it lies on the square's edge: first by x, then by y.
WorldPosition clampToSquare(WorldPosition p, const WorldPosition& centre, int64_t R)
{
    // The second pass sees what the first left. With R 100 and offsets (200, 300), x halves both
    // to (100, 150), then y scales by 2/3 to about (66.7, 100).
    for (int axis = 0; axis < 2; ++axis) {
        // Whole blocks, cut toward zero, so a clamped point can end a fraction of a block past the
        // edge.
        const int64_t offset = axis == 0 ? (p.x - centre.x) / fixedOne : (p.y - centre.y) / fixedOne;
        const int64_t size = std::llabs(offset);
        if (size >= R) {
            const double k = double(R) / double(size);
            p.x = centre.x + int64_t(double(p.x - centre.x) * k);
            p.y = centre.y + int64_t(double(p.y - centre.y) * k);
            // Height shrinks by the same factor, which keeps the point on its line to the centre.
            p.z = centre.z + int64_t(double(p.z - centre.z) * k);
        }
    }
    return p;
}

// (x, y, z, w) through the matrix, divided by the resulting w.
Vector3f project(const Matrix& m, float x, float y, float z, float w)
{
    float r[4];
    // Elements are stored column by column, so 12 to 14 hold the translation that placeCamera
    // writes directly.
    for (int row = 0; row < 4; ++row)
        r[row] = m.m[row] * x + m.m[4 + row] * y + m.m[8 + row] * z + m.m[12 + row] * w;
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

// Shifts by half the model's size in its own voxels. Call it after the scale and rotation, so that
// the model turns and grows about its middle.
void centreOn(Matrix& m, const Sprite& model)
{
    m.translate(-0.5f * float(model.getSizeX()), -0.5f * float(model.getSizeY()), -0.5f * float(model.getSizeZ()));
}

// Null when there is no sprite manager, so results are tested before use, by holdsModel or by a
// check of unitBox.
Sprite* slotModel(const World& world, int32_t slot)
{
    return world.spriteManager ? world.spriteManager->getSprite(slot) : nullptr;
}

bool holdsModel(const Sprite* model) { return model && model->hasGrid(); }

// What the steps of one frame of the map share.
struct MapFrame {
    gfx::DrawList& list;
    WorldPosition centre;
    int32_t level;
    int32_t spacing;    // blocks per sample of the level
    int32_t tileExtent; // blocks per tile
    int32_t centreTileX, centreTileY;
    float scale;
    float viewScale;
    bool compact;
    MapSpace space;
    Creature* player;
    Sprite* unitBox;
    // Markers and route ends beyond this are pulled in by clampToSquare.
    int64_t reach; // half the shown square, in blocks
    uint32_t now;  // the clock the tiles fade in by
    bool inStructure; // the player stands inside a place's structure
};

// The map's own camera: a narrow perspective mirrored in x like the frame's,
// its centre moved to the anchor pixel. Returns the view's scale.
float placeCamera(WorldMap& map, int32_t screenX, int32_t screenY, int32_t width, int32_t height,
                  const Vector3f& angles, float scale)
{
    // The angle is an eighth of pi, half of a 45 degree vertical field of view; c comes to about
    // 2.414.
    const float c = 1.0f / std::tan(0.3926991f);
    Matrix P;
    std::fill(std::begin(P.m), std::end(P.m), 0.0f);
    P.m[0] = -c / (float(width) / float(height));
    P.m[5] = c;
    // Clip w becomes the view depth z, and depth is 1.0001 - 0.10001 / z: 0 at z = 0.1 and 1 near
    // z = 1000.
    P.m[10] = 1.0001f;
    P.m[11] = 1.0f;
    P.m[14] = -0.10001f;
    Matrix T;
    // Pixels to device coordinates: screenX 1440 of 1920 gives 0.5. screenY counts upward from the
    // bottom here, while the mouse's y in pickOnTile counts down from the top.
    T.m[12] = 2.0f * float(screenX) / float(width) - 1.0f;
    T.m[13] = 2.0f * float(screenY) / float(height) - 1.0f;
    // Multiplied in ahead of P, this takes 0.1 off every depth after the divide. The ray in
    // pickOnTile depends on it.
    T.m[14] = -0.1f;
    map.projectionMatrix = T;
    map.projectionMatrix.multiply(P);

    // The factors come to 6.4 * scale / tileRadius, so the full square keeps its size on screen
    // when tileRadius changes; scale 1 and radius 8 would give 0.8.
    const float v = scale * 0.6f * 80.0f / 120.0f * 16.0f / float(tileRadius);
    // A point meets these in reverse: turned about z, tilted about x, scaled, then pushed 300 away
    // from the eye. angles.y is not used.
    map.viewMatrix.setIdentity();
    map.viewMatrix.translate(0.0f, 0.0f, 300.0f);
    map.viewMatrix.scale(v, v, v);
    map.viewMatrix.rotateZ(0.0f);
    map.viewMatrix.rotateX(angles.x);
    map.viewMatrix.rotateZ(angles.z);
    return v;
}

// The terrain point under the cursor on this tile, and the land it lies in.
void pickOnTile(WorldMap& map, const MapTile& tile, const Matrix& projectionView, const Matrix& M,
                const int64_t (&origin)[3], int32_t s)
{
    const quoral::Engine& engine = *map.engine;
    const float ndcX = 2.0f * engine.mousePosition.x / float(engine.viewport.z) - 1.0f;
    const float ndcY = 1.0f - 2.0f * engine.mousePosition.y / float(engine.viewport.w);
    // The inverse of projection, view and tile matrix takes the cursor straight into the tile's
    // own samples, the space rayHit works in.
    Matrix Q = projectionView;
    Q.multiply(M);
    if (!Q.invert())
        return;
    // With the camera's depth shift, depth 1 unprojects to about z = -1, just behind the eye, and
    // depth 0 to about z = 0.11 in front of it. The ray from the first through the second
    // therefore runs into the scene; changing the shift or the near plane can turn it round.
    const Vector3f from = project(Q, ndcX, ndcY, 1.0f, 1.0f);
    const Vector3f p0 = project(Q, ndcX, ndcY, 0.0f, 1.0f);
    const Vector3f direction = Vector3f::difference(p0, from).normalized();
    quoral::Vector3i voxel, normal;
    const float d = tile.model->rayHit(from, direction, 5000.0f, voxel, normal);
    // A distance at the limit counts as a miss and leaves the pick of earlier tiles as it was.
    if (d >= 5000.0f)
        return;
    const Vector3f hit = Vector3f::sum(from, Vector3f::scaled(d, direction));
    const double k = double(s);
    // The hit is in samples, the origin in blocks: at spacing 4, a hit at 10.5 on an origin of 100
    // is block 142.
    map.pickedPosition = {origin[0] * fixedOne + fixedFromDouble(double(hit.x) * k),
                          origin[1] * fixedOne + fixedFromDouble(double(hit.y) * k),
                          origin[2] * fixedOne + fixedFromDouble(double(hit.z) * k)};
    map.selectedCell =
        map.world->biomeCellAt(int32_t(map.pickedPosition.x / fixedOne), int32_t(map.pickedPosition.y / fixedOne));
}

// The dungeon cells of the tile the player explored, drawn while the player
// is inside a place's structure.
void drawExploredCells(const MapFrame& f, const MapTile& tile)
{
    const int32_t s = f.spacing;
    // The player, its player data and the unit box are used unchecked; drawTiles tests them before
    // calling.
    const auto& explored = f.player->player->revealedDungeonCells;
    for (const MapDungeonCell& cell : tile.dungeonCells) {
        // The explored set is keyed by squares of 16 blocks. Flooring puts block -1 in square -1,
        // where plain division would give 0.
        auto it = explored.find({floorDivide(cell.x, 16), floorDivide(cell.y, 16)});
        if (it == explored.end())
            continue;
        const float k = float(16 / s);
        Matrix m;
        // Cells are snapped to the level's sample grid: at spacing 4, block 37 is drawn at 36.
        m.translateBy(f.space.rel(MapSpace::blocks(cell.x / s * s, cell.y / s * s, cell.z / s * s)));
        m.scale(k, k, k);
        Vector4f colour(1, 1, 1, 1);
        switch (cell.code & 0xFF) {
        case 9: colour = {0.2f, 0.2f, 0.2f, 1}; break;
        case 10: colour = {0.2f, 0.5f, 1, 1}; break;
        case 11: colour = {1, 0.3f, 0.2f, 1}; break;
        case 12: colour = {0.3f, 0.5f, 0.1f, 1}; break;
        default: break;
        }
        if ((cell.code & 0xFF) >= 9 && (cell.code & 0xFF) <= 12)
            m.scale(1, 1, 0.5f);
        // The stored value sets the opacity, 255 giving 0.75. Offset 1.5 brings the cell in front
        // of the tile's 0.5.
        f.list.addSprite(f.unitBox, m, colour, float(it->second) * 0.75f / 255.0f, 0, 0, 0, 1.5f);
    }
}

// Each stored tile of the level round the centre, fading in from its start;
// the cursor picks on it, and the explored cells lie on it.
void drawTiles(WorldMap& map, const MapFrame& f)
{
    const int32_t s = f.spacing, E = f.tileExtent;
    Matrix projectionView = map.projectionMatrix;
    projectionView.multiply(map.viewMatrix);
    // The upper bound is left out, so each axis covers twice drawRadius tiles, with the centre
    // tile first of the upper half.
    for (int32_t tx = f.centreTileX - map.drawRadius; tx < f.centreTileX + map.drawRadius; ++tx)
        for (int32_t ty = f.centreTileY - map.drawRadius; ty < f.centreTileY + map.drawRadius; ++ty) {
            MapTile* tile = map.tiles[{tx, ty, f.level}].get();
            if (!tile || !tile->model)
                continue;
            // The model starts three samples before the tile's edge: tile 2 with an extent of 256
            // and spacing 4 starts at block 500. Widening tx and ty first keeps the product in 64
            // bits.
            const int64_t origin[3] = {int64_t(tx) * E - 3 * s, int64_t(ty) * E - 3 * s,
                                       int64_t(tile->baseLevel) * s};
            Matrix M;
            M.translateBy(f.space.rel(MapSpace::blocks(origin[0], origin[1], origin[2])));
            // Unsigned subtraction stays right when the clock wraps. Opacity grows by 0.005 a
            // tick, so 100 ticks give 0.5.
            float a = std::max(0.0f, float(uint32_t(f.now - tile->startTime)) * 0.005f);
            // Snapping to exactly 1 caps the fade and lets the equality test for the explored
            // cells below succeed.
            if (a > 0.99f)
                a = 1.0f;
            f.list.addSprite(tile->model.get(), M, Vector4f(1, 1, 1, 1), a, 0, 0, 0, 0.5f);
            tile->lastDrawn = map.drawPass;
            if (!f.compact && map.engine)
                pickOnTile(map, *tile, projectionView, M, origin, s);
            // Comes after the pick so that the override wins; pickedPosition still holds the point
            // under the cursor.
            if (map.selectedCellOverride.x != WorldMap::none)
                map.selectedCell = map.selectedCellOverride;
            if (f.inStructure && a == 1.0f && f.player->player && f.unitBox)
                drawExploredCells(f, *tile);
        }
}

// The border of the land under the cursor, pulsing.
void drawSelectedBorder(WorldMap& map, const MapFrame& f)
{
    // Swings between 0 and 0.8, about once every 1.05 seconds.
    const float pulse = (std::cos(map.world->elapsedMs * 0.006f) + 1.0f) * 0.4f;
    for (int32_t tx = f.centreTileX - map.drawRadius; tx < f.centreTileX + map.drawRadius; ++tx)
        for (int32_t ty = f.centreTileY - map.drawRadius; ty < f.centreTileY + map.drawRadius; ++ty) {
            MapTile* tile = map.tiles[{tx, ty, f.level}].get();
            if (!tile || !tile->model)
                continue;
            auto it = tile->borders.find({map.selectedCell.x, map.selectedCell.y});
            if (it == tile->borders.end())
                continue;
            for (const MapBorderPoint& point : it->second) {
                Matrix m;
                m.translateBy(f.space.rel(MapSpace::blocks(point.x, point.y, point.height)));
                // The view's scale grows with scale, so dividing by it keeps the border equally
                // thick on screen at every zoom.
                m.scale(2.0f / f.scale, 2.0f / f.scale, 2.0f / f.scale);
                centreOn(m, *f.unitBox);
                f.list.addSprite(f.unitBox, m, Vector4f(1, 1, 1, 1), pulse, 0, 0, 0, 1.6f);
            }
        }
}

// The players and the creatures of uncleared places, and the player's grave,
// deepest first; the other players' positions are kept for the overlay.
std::vector<MapMarker> gatherMarkers(WorldMap& map, const MapFrame& f)
{
    // The view matrix's depth row without its translation, which is the same for all markers and
    // cannot change their order. Larger is farther.
    auto viewDepth = [&](const WorldPosition& p) {
        const Vector3f r = f.space.rel(p);
        return r.x * map.viewMatrix.m[2] + r.y * map.viewMatrix.m[6] + r.z * map.viewMatrix.m[10];
    };
    // Cancels the view's scale, so a marker's voxel spans 0.4 view units at any zoom.
    const float size = 0.4f / f.viewScale;
    const Creature* player = f.player;
    std::vector<MapMarker> markers;
    for (const auto& owned : map.world->creatures) {
        const Creature& creature = *owned;
        if (creature.entity.action == actionMenuPose)
            continue;
        const bool isPlayer = creature.entity.kind == creature_kind::kPlayer;
        // Without a local player this is false, and only players get markers.
        const bool uncleared = (creature.entity.actionVariant & belongsToPlace) && player &&
                               !player->isPlaceCleared(creature.homeRegion()[0], creature.homeRegion()[1]);
        if (isPlayer || uncleared)
            markers.push_back({creature.displayPosition, creature.displayRotation[2], creature.entity.race,
                               int32_t(creature.entity.kind), creature.entity.appearance, size,
                               viewDepth(creature.entity.position)});
        if (isPlayer && &creature != player)
            map.playerMarkers[creature.id] = clampToSquare(creature.entity.position, f.centre, f.reach);
    }
    if (player && player->player && player->player->deathMarkerTime > 0.0f) {
        const WorldPosition grave = player->player->deathPlace;
        // Race -1 is what tells drawMarker to draw the stone instead of a head.
        markers.push_back({grave, 0.0f, -1, 0, Appearance(), size, viewDepth(grave)});
    }
    // draw gives each later marker a larger depth offset, so farthest first leaves nearer markers
    // on top.
    std::sort(markers.begin(), markers.end(), [](const MapMarker& a, const MapMarker& b) { return a.depth > b.depth; });
    return markers;
}

// One marker: a grave stone, or a head with its hair, outlined in black
// (pulsing white for graves and creatures) and drawn over the map.
void drawMarker(const World& world, const MapFrame& f, const MapMarker& marker, float pulse, float depthOffset)
{
    struct Part {
        Sprite* model;
        Vector4f colour;
    };
    std::vector<Part> parts;
    if (marker.race == -1) {
        parts.push_back({slotModel(world, graveStoneSlot), Vector4f(1, 1, 1, 1)});
    } else {
        Sprite* head = slotModel(world, marker.appearance.partModels[0]);
        // Part 4 stands in when part 0 has no voxels to draw.
        parts.push_back(
            {holdsModel(head) ? head : slotModel(world, marker.appearance.partModels[4]), Vector4f(1, 1, 1, 1)});
        const RgbColor& hair = marker.appearance.color;
        parts.push_back({slotModel(world, marker.appearance.partModels[1]),
                         Vector4f(float(hair.red) / 255.0f, float(hair.green) / 255.0f, float(hair.blue) / 255.0f, 1)});
    }
    // A grave carries kind 0, so its race has to be tested as well.
    const float white = (marker.race == -1 || marker.kind != 0) ? pulse : 0.0f;
    const WorldPosition q = clampToSquare(marker.position, f.centre, f.reach);
    for (const Part& part : parts) {
        if (!holdsModel(part.model))
            continue;
        Matrix B;
        B.translateBy(f.space.rel(q));
        B.scale(marker.markerScale, marker.markerScale, marker.markerScale);
        B.rotateZ(marker.yaw);
        centreOn(B, *part.model);
        // The 26 neighbouring shifts of one voxel form the outline. It lies half a step behind the
        // coloured parts, so the hair's outline does not cover the head.
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k) {
                    if (i == 0 && j == 0 && k == 0)
                        continue;
                    Matrix outline = B;
                    outline.translate(float(i), float(j), float(k));
                    f.list.addSprite(part.model, outline, Vector4f(0, 0, 0, 0), 1, 0, 0, white, depthOffset);
                }
        f.list.addSprite(part.model, B, part.colour, 1, 0, 0, 0, depthOffset + 0.5f);
    }
}

// The dotted route from the player to the travel target (the place pointed
// at, or the flight's destination), dipping from the player's height.
void drawRoute(WorldMap& map, const MapFrame& f)
{
    const Creature* player = f.player;
    GridPoint target = map.hoveredTravelPlace;
    // A hovered place takes precedence over the flight's destination; none in x means there is no
    // place.
    if (target.x == WorldMap::none) {
        if (!player || player->entity.action != actionFlightToPoint || player->flightDestination()[0] == WorldMap::none)
            return;
        target = {player->flightDestination()[0], player->flightDestination()[1]};
    }
    if (!player || !f.unitBox)
        return;
    const WorldPosition& centre = f.centre;
    const int32_t tz = truncateToInt32(double(map.world->terrainHeight(target.x, target.y, 0)));
    const WorldPosition& pp = player->entity.position;
    const WorldPosition from =
        clampToSquare(MapSpace::blocks(pp.x / fixedOne, pp.y / fixedOne, pp.z / fixedOne), centre, f.reach);
    const WorldPosition to = clampToSquare(MapSpace::blocks(target.x, target.y, tz), centre, f.reach);
    // Distances are measured from the target, with (dx, dy, dz) pointing back to the player.
    const int64_t X = to.x / fixedOne, Y = to.y / fixedOne, Z = to.z / fixedOne;
    const double dx = double(from.x / fixedOne - X);
    const double dy = double(from.y / fixedOne - Y);
    const double dz = double(from.z / fixedOne - Z);
    const int64_t pz = from.z / fixedOne;
    const double D = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Spacing 4 at scale 2 gives a dot every 10 blocks. A step that truncates to zero would divide
    // by zero below, so nothing is drawn then.
    const int32_t step = truncateToInt32(double(5.0f * float(f.spacing) / f.scale));
    if (step == 0)
        return;
    // The remainder falls at the player's end: 95 blocks in steps of 10 give n = 9, and the first
    // dot lies 5 blocks short of the player.
    const int32_t n = truncateToInt32(D / double(step));
    const int64_t centreX = centre.x / fixedOne, centreY = centre.y / fixedOne;
    const int64_t shown = int64_t(f.tileExtent) * map.drawRadius;
    for (int32_t i = n; i >= 0; --i) {
        const double r = double(i) * double(step);
        // When both ends coincide, the direction is zero and a single dot falls on the target.
        const double ux = D > 0 ? dx / D : 0.0, uy = D > 0 ? dy / D : 0.0, uz = D > 0 ? dz / D : 0.0;
        const int64_t x = int64_t(ux * r) + X;
        const int64_t y = int64_t(uy * r) + Y;
        const int64_t z = Z + int64_t(uz * r);
        const float u = n == 0 ? 1.0f : 1.0f - float(i) / float(n);
        // u runs from 0 at the player's end to 1 at the target, and 1 - u * u of the gap to the
        // player's height is added. From height 100 to 20, the middle dot lies at 60 + 0.75 * 40 =
        // 90 instead of 60.
        const int64_t zFixed = z * fixedOne + fixedFromDouble(double(1.0f - u * u) * double(pz - z));
        if (std::llabs(x - centreX) >= shown || std::llabs(y - centreY) >= shown)
            continue;
        const Vector3f at = f.space.rel({x * fixedOne, y * fixedOne, zFixed});
        // A white box in front of a black one twice its size, which shows as a rim.
        for (int pass = 0; pass < 2; ++pass) {
            const float size = (pass == 0 ? 1.5f : 3.0f) / f.scale;
            Matrix m;
            m.translateBy(at);
            m.scale(size, size, size);
            centreOn(m, *f.unitBox);
            f.list.addSprite(f.unitBox, m, pass == 0 ? Vector4f(1, 1, 1, 1) : Vector4f(0, 0, 0, 1), 1, 0, 0, 0,
                             pass == 0 ? 2.5f : 2.0f);
        }
    }
}

} // namespace

// The early returns come after the pick and the other players' markers are cleared, so no stale
// ones remain. The view matrices and drawRadius must be set before the steps that read them.
void WorldMap::draw(gfx::DrawList& list, const WorldPosition& centre, int32_t screenX, int32_t screenY, int32_t width,
                    int32_t height, const Vector3f& angles, int32_t level, float scale, bool compact)
{
    pickedPosition = noPosition();
    playerMarkers.clear();
    if (!world)
        return;
    const int32_t L = std::min(std::max(0, level), levelCount - 1);
    const int32_t s = levelSpacing(L);
    // The height is a divisor in the camera's aspect ratio and anchor.
    if (float(height) < 0.0001f)
        return;
    const int32_t E = tileSamples * s;
    const float v = placeCamera(*this, screenX, screenY, width, height, angles, scale);
    drawPass += 1;
    const uint32_t now = clock ? clock() : 0;
    drawRadius = compact ? tileRadius / 2 : tileRadius;
    Creature* const player = world->localPlayer;
    const bool inStructure =
        player &&
        (world->getBlockAt(player->entity.position.x, player->entity.position.y, player->entity.position.z).flags &
         insidePlaceStructure);
    const MapFrame f{list,
                     centre,
                     L,
                     s,
                     E,
                     int32_t(centre.x / fixedOne) / E,
                     int32_t(centre.y / fixedOne) / E,
                     scale,
                     v,
                     compact,
                     MapSpace{centre, s},
                     player,
                     slotModel(*world, unitBoxSlot),
                     int64_t(16) * s * drawRadius,
                     now,
                     inStructure};

    // Held to the end of the drawing, since the steps use the stored tiles and their models.
    std::lock_guard guard(tileLock);
    drawTiles(*this, f);
    // Has to follow drawTiles, which may have just changed selectedCell. A frame whose cursor hits
    // no tile keeps the earlier selection.
    if (selectedCell.x != none && f.unitBox)
        drawSelectedBorder(*this, f);
    const float markerPulse = (std::cos(world->elapsedMs * 0.006f) + 1.0f) * 0.5f;
    // Each marker takes one whole step, so its outline at n + 1 lies in front of the previous
    // marker's parts at n + 0.5. MapPicture tells markers from the rest of the map by comparing
    // this offset with markerDepthOffset, so changing the start can move instances between its
    // layers.
    float depthOffset = 2.0f;
    for (const MapMarker& marker : gatherMarkers(*this, f)) {
        drawMarker(*world, f, marker, markerPulse, depthOffset);
        depthOffset += 1.0f;
    }
    drawRoute(*this, f);
}

} // namespace zarn
