/*
 * Turns the map tiles, creatures and pins around the view into screen markers, finds which of them
 * the mouse is on, and draws them with icons and text. A frame runs in a fixed order under the
 * map's lock: buildMapMarkers clears the map's hover fields, then projects and sorts the markers;
 * pointAtMapMarkers may fill those fields again; drawMarkers reads them to enlarge what is
 * hovered. A MapOverlayView carries the frame's inputs through these steps as borrowed pointers.
 * Building also writes to the player's record, since a place can be revealed on the way.
 */
#include "interface/map/map_overlay_widget.h"

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/lands/land_title.h"
#include "interface/scene_presence.h"
#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "speech/speech.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// The one mission kind that addPlaces can reveal by itself, and the one whose place marker reacts
// to pointing.
constexpr int32_t artifactMission = 14;
// Entries the player's set for the mission item's realm must hold: 9 leave the place hidden, 10
// reveal it.
constexpr int32_t loreCellsToReveal = 10;
// Starting value of a reveal timer. The NEW tag depends only on the timer's entry existing, not on
// the value left in it.
constexpr float newPlaceMs = 18000;
// Side, in blocks, of the cells that key the player's mapPins; it has to match the size used when
// pins are stored.
constexpr int32_t markCellBlocks = 4096;

// Relies on view.icons running parallel to markerIconNames, so the two must keep the same order.
// Gives null without icons or for an unknown name; drawMarkers then leaves the icon out and still
// draws the text.
quoral::Node* iconNamed(const MapOverlayView& view, std::u16string_view name)
{
    if (!view.icons)
        return nullptr;
    for (size_t i = 0; i < view.icons->size(); ++i)
        if (name == markerIconNames[i])
            return (*view.icons)[i];
    return nullptr;
}

// Kinds without a case of their own, such as 1 and 13, show as "home".
std::u16string_view pointIcon(int32_t kind)
{
    switch (kind) {
    case 2: return u"inn";
    case 3: return u"item-shop";
    case 4: return u"armor-shop";
    case 5: return u"weapon-shop";
    case 6: return u"identifier";
    case 7: return u"smithy";
    case 8: return u"carpenters-shop";
    case 9: return u"tailors-shop";
    case 10: return u"flight-master";
    case 11: return u"guild-hall";
    case 12: return u"shrine";
    case 14: return u"npc";
    case 15: return u"treasure";
    default: return u"home";
    }
}

// The table is 1-based: kind 1 reads names[0], "gnome", and kind 14 reads names[13],
// "destination". Kinds outside 1 to 24 show as "enemy", so a longer table needs the bound raised
// with it.
std::u16string_view missionIcon(int32_t kind)
{
    static constexpr std::u16string_view names[] = {
        u"gnome",      u"crafting1", u"crafting2", u"crafting3",   u"crafting4", u"hangglider",
        u"boat",       u"climbingspikes", u"reins", u"harp",       u"whistle",   u"bell",
        u"spirit",     u"destination", u"enemy",   u"monster",     u"monster",   u"flower",
        u"witch",      u"demonportal", u"crystal", u"brazier",     u"manapump",  u"key"};
    if (kind >= 1 && kind <= 24)
        return names[kind - 1];
    return u"enemy";
}

// The region of a block point, a grouped region by its group's even corner.
struct Region {
    int32_t x, y;
    bool grouped;
};

// Gives the key under which places are looked up in the player's record. Block x 3100 lies in
// region 3; if that region is grouped, x becomes 2, so the regions of one group share a single
// key.
Region regionOf(const World& world, int32_t x, int32_t y)
{
    Region r{floorDivide(x, 1024), floorDivide(y, 1024), false};
    if (world.isRegionGrouped(r.x, r.y)) {
        r.x = floorDivide(r.x, 2) * 2;
        r.y = floorDivide(r.y, 2) * 2;
        r.grouped = true;
    }
    return r;
}

// Collects one frame's markers in out. It keeps a reference to the view, which must therefore
// outlive it, and d must be the level factor of the view's zoom, because both the projection and
// the marker sizes divide by it.
class MarkerBuilder {
public:
    MarkerBuilder(const MapOverlayView& view, int32_t d) : v(view), d(d), k(view.labelScale) {}

    bool project(int32_t x, int32_t y, int32_t z, OverlayMarker& m) const
    {
        return projectMapPoint(v.map->viewMatrix, v.map->projectionMatrix, v.viewPosition, d, x, y, z,
                               v.viewportWidth, v.viewportHeight, m);
    }

    void addPoints(const MapTile& tile, const PlayerRecord& record)
    {
        for (const MapPoint& p : tile.points) {
            const Region r = regionOf(*v.world, p.x, p.y);
            // These kinds need their own 16-block cell to be known. Other kinds are hidden only
            // while they belong to a place the player hasn't visited; where the region has no
            // place, they show at once.
            if (p.kind == 12 || p.kind == 14 || p.kind == 15) {
                if (!record.knownCells.count({floorDivide(p.x, 16), floorDivide(p.y, 16)}))
                    continue;
            } else if (v.world->placeKind(r.x, r.y, r.grouped) != PlaceKind::None &&
                       !record.visitedPlaces.count({r.x, r.y})) {
                continue;
            }
            OverlayMarker m;
            if (!project(p.x, p.y, p.z, m))
                continue;
            // Markers shrink as the map zooms out, down to a floor of 0.35. With k = 1 and d = 64
            // the base is 0.0625, which is raised to 0.35, while kind 12 gets 0.5 from its factor
            // of 8.
            float s = 4.0f / float(d) * k;
            if (p.kind == 12)
                s *= 8;
            else if (p.kind == 14)
                s *= 4;
            m.scale = std::clamp(s, 0.35f, 1.0f);
            m.blockX = p.x, m.blockY = p.y, m.blockZ = p.z;
            m.icon = iconNamed(v, pointIcon(p.kind));
            m.shrine = p.kind == 12;
            m.highlightable = m.loreMarker = p.kind == 14;
            out.push_back(std::move(m));
        }
    }

    // A place shows when it is visited or known, and the two differ: visited gives the name, known
    // gives the rarity colour and the mission icon. The record isn't const because a reveal is
    // stored here.
    void addPlaces(const MapTile& tile, PlayerRecord& record)
    {
        for (const MapPlace& p : tile.places) {
            const Region r = regionOf(*v.world, p.x, p.y);
            // Visits count only up to d = 64, which is zoom 4. Further out, a place has to be
            // known to stay on the map.
            const bool visited = d <= 64 && record.visitedPlaces.count({r.x, r.y});
            bool known = v.player->isPlaceKnown(r.x, r.y);
            // Runs before the projection, so a place in a loaded tile is revealed even when it is
            // off screen. Setting known as well lets the marker appear in this same frame.
            if (p.missionKind == artifactMission && !known) {
                const auto read = record.specialCellsByRealm.find(p.missionItem.extra);
                if (read != record.specialCellsByRealm.end() && int32_t(read->second.size()) >= loreCellsToReveal) {
                    record.revealedPlaces.insert({r.x, r.y});
                    record.revealTimers[{r.x, r.y}] = newPlaceMs;
                    known = true;
                }
            }
            if (!visited && !known)
                continue;
            OverlayMarker m;
            // The height offset grows with d because the projection divides by d, so the marker
            // floats a constant 4 map units above its place at every zoom.
            if (!project(p.x, p.y, p.z + 4 * d, m))
                continue;
            // Tested before clamping, so far zooms drop the marker instead of holding it at
            // minimum size. With k = 1, d = 128 gives 0.4, shown at 0.66, and d = 256 gives 0.2,
            // which is skipped.
            const float s = 128.0f / float(d) * k / 2.5f;
            if (s < 0.3f)
                continue;
            m.scale = std::clamp(s, 0.66f, 1.0f);
            if (visited && v.speech) {
                m.label = v.speech->placeName(r.x, r.y, int32_t(p.kind), r.grouped);
                // One sign per level, counted from zero: level 2 adds three, and a negative level
                // still adds one.
                if (known && v.showRarity)
                    m.label += u"\n" + std::u16string(size_t(std::max(p.missionLevel + 1, 1)), u'\u00B1');
            }
            const bool cleared = v.player->isPlaceCleared(r.x, r.y);
            // Blinks by the clock: hidden from 0 to 599, shown from 600 to 1199, and so on. A
            // cleared place gets no tag.
            if (record.revealTimers.count({r.x, r.y}) && (v.clock / 600) % 2 != 0 && !cleared)
                m.tag = u"NEW";
            if (known)
                m.color = rarityColor(p.missionLevel);
            // Points into the tile, so the marker must not be used after the tile is gone; render
            // holds the map's lock until its markers are destroyed.
            if (p.missionItem.type != 0)
                m.item = &p.missionItem;
            m.highlightable = p.missionKind == artifactMission;
            if (p.missionKind != 0 && known)
                m.icon = iconNamed(v, missionIcon(p.missionKind));
            if (p.missionKind != 0 && cleared)
                m.clearedIcon = iconNamed(v, u"solved");
            m.blockX = p.x, m.blockY = p.y, m.blockZ = p.z;
            out.push_back(std::move(m));
        }
    }

    // Lands are keyed by 8192-block cells. Unlike places they have no lower size limit, so at far
    // zooms their titles stay at 0.66 instead of vanishing.
    void addLands(const MapTile& tile, const PlayerRecord& record)
    {
        for (const MapLand& l : tile.lands) {
            const int32_t lx = floorDivide(l.x, 8192), ly = floorDivide(l.y, 8192);
            if (!record.visitedLands.count({lx, ly}))
                continue;
            OverlayMarker m;
            if (!project(l.x, l.y, l.z, m))
                continue;
            m.scale = std::clamp(512.0f / float(d) * k / 2.5f, 0.66f, 1.0f);
            if (v.speech) {
                m.color = v.speech->landColor(int32_t(l.kind));
                m.label = landTitle(v.speech, int32_t(l.kind), lx, ly);
            }
            m.blockX = l.x, m.blockY = l.y, m.blockZ = l.z;
            out.push_back(std::move(m));
        }
    }

    void addFlightPoints(const MapTile& tile)
    {
        if (!v.map->npcMapMode)
            return;
        for (const MapFlightPoint& f : tile.flightPoints) {
            OverlayMarker m;
            if (!project(f.x, f.y, f.z, m))
                continue;
            const float s = 64.0f / float(d) * k / 2.5f;
            if (s < 0.3f)
                continue;
            m.scale = std::clamp(s, 0.66f, 1.0f);
            // A point that is no travel destination gets the cross but is still a flight target.
            // The paid flag separates these points from creatures, which are flight targets
            // without it.
            m.icon = iconNamed(v, v.player->isTravelDestination(f.x, f.y) ? u"flight-point" : u"cross");
            m.flightTarget = m.highlightable = m.paid = true;
            m.blockX = f.x, m.blockY = f.y, m.blockZ = f.z;
            out.push_back(std::move(m));
        }
    }

    // Runs once per frame, not per tile. The map's copy gives the position on screen, while the
    // live creature decides whether the marker shows and supplies its name and action.
    void addCreatures()
    {
        for (const auto& [id, copy] : v.map->markerCreatures) {
            OverlayMarker m;
            const WorldPosition& at = copy->entity.position;
            if (!projectFixed(at, m))
                continue;
            const Creature* live = v.world->getCreature(copy->id);
            if (!live || live->entity.action == actionMenuPose)
                continue;
            m.scale = std::clamp(64.0f / float(d) * k / 2.5f, 0.66f, 1.0f);
            // The leading line break puts the name one line below the marker's point.
            m.label = u"\n";
            // The cast through unsigned char keeps bytes above 127 from being sign-extended: 0xE9
            // becomes 0x00E9, not 0xFFE9.
            for (const char* c = live->entity.name; *c; ++c)
                m.label += char16_t(static_cast<unsigned char>(*c));
            m.blockX = fixedTruncatedToBlock(at.x), m.blockY = fixedTruncatedToBlock(at.y), m.blockZ = fixedTruncatedToBlock(at.z);
            // For a creature in flight, pointing picks the block held in cellMark at terrain
            // height, though the marker is still drawn at the creature's own position.
            if (live->entity.action == actionFlightToPoint) {
                m.blockX = live->entity.cellMark[0];
                m.blockY = live->entity.cellMark[1];
                m.blockZ = int32_t(v.world->terrainHeight(m.blockX, m.blockY, 0));
            }
            m.highlightable = true;
            if (v.map->npcMapMode) {
                m.flightTarget = true;
                m.icon = iconNamed(v, u"flight-point");
            }
            out.push_back(std::move(m));
        }
    }

    // Finds pins by cell rather than by tile, then trims them to the block window that the tile
    // loop covers: tiles tx - r up to, but not including, tx + r.
    void addMarks(const PlayerRecord& record, int32_t tx, int32_t ty, int32_t r, int32_t c)
    {
        // X1 is the start of the last tile and Xe the window's exclusive end. With tx = 10, r = 2
        // and c = 1024 they are 11264 and 12288, so only cell 2 is searched; dividing Xe would add
        // cell 3, which holds no pin inside the window.
        const int32_t X0 = (tx - r) * c, X1 = (tx + r - 1) * c, Xe = (tx + r) * c;
        const int32_t Y0 = (ty - r) * c, Y1 = (ty + r - 1) * c, Ye = (ty + r) * c;
        for (int32_t kx = X0 / markCellBlocks; kx <= X1 / markCellBlocks; ++kx)
            for (int32_t ky = Y0 / markCellBlocks; ky <= Y1 / markCellBlocks; ++ky) {
                const auto cell = record.mapPins.find({kx, ky});
                if (cell == record.mapPins.end())
                    continue;
                for (const MapPin& pin : cell->second) {
                    if (pin.x < X0 || pin.x >= Xe || pin.y < Y0 || pin.y >= Ye)
                        continue;
                    OverlayMarker m;
                    if (!project(pin.x, pin.y, pin.height, m))
                        continue;
                    const float s = 64.0f / float(d) * k / 2.5f;
                    if (s < 0.3f)
                        continue;
                    m.scale = std::clamp(s, 0.66f, 1.0f);
                    m.icon = iconNamed(v, u"star");
                    m.highlightable = true;
                    m.blockX = pin.x, m.blockY = pin.y, m.blockZ = pin.height;
                    out.push_back(std::move(m));
                }
            }
    }

    std::vector<OverlayMarker> out;

private:
    bool projectFixed(const WorldPosition& at, OverlayMarker& m) const
    {
        return projectMapPosition(v.map->viewMatrix, v.map->projectionMatrix, v.viewPosition, d, at,
                                  v.viewportWidth, v.viewportHeight, m);
    }

private:
    const MapOverlayView& v;
    int32_t d;
    float k;
};

} // namespace

// Blocks per map unit, doubling with each zoom step: zoom 0 gives 4 and zoom 4 gives 64. From zoom
// -2 downwards it stays at 1, which keeps the divisions by it valid.
int32_t overlayLevelFactor(int32_t zoom)
{
    return std::max(1, int32_t(std::pow(2.0f, float(zoom)) * 4.0f));
}

// Returns false for a point behind the view or outside the viewport and leaves out untouched, so
// callers drop the marker.
bool projectMapPosition(const quoral::Matrix& view, const quoral::Matrix& projection, const WorldPosition& centre,
                        int32_t d, const WorldPosition& p, float width, float height, OverlayMarker& out)
{
    const int64_t w = fixedFromDouble(1.0 / double(d));
    // The centre is subtracted in integers before the conversion to float, which keeps precision
    // for positions far from the world's origin.
    auto axis = [&](int64_t at, int64_t c) { return fixedToFloat((at - c) * w / fixedOne); };
    const quoral::Vector3f e = view.transformPoint({axis(p.x, centre.x), axis(p.y, centre.y), axis(p.z, centre.z)});
    // Written as a negated comparison so that a NaN is rejected too, as in the range test below.
    if (!(e.z > 0))
        return false;
    const quoral::Vector3f n = projection.transformPoint(e);
    if (!(n.x >= -1 && n.x <= 1 && n.y >= -1 && n.y <= 1))
        return false;
    // Maps -1..1 to pixels with y flipped: n.y = 1 is the top edge, 0, and n.y = -1 is the full
    // height.
    out.screenX = width / 2 * n.x + width / 2;
    out.screenY = -height / 2 * n.y + height / 2;
    out.depth = n.z * 0.5f;
    return true;
}

bool projectMapPoint(const quoral::Matrix& view, const quoral::Matrix& projection, const WorldPosition& centre,
                     int32_t d, int32_t x, int32_t y, int32_t z, float width, float height, OverlayMarker& out)
{
    return projectMapPosition(view, projection, centre, d,
                              {fixedFromInt(x), fixedFromInt(y), fixedFromInt(z)}, width, height, out);
}

// Needs a non-null view.map, and must run before pointAtMapMarkers, which relies on the hover
// fields being cleared here.
std::vector<OverlayMarker> buildMapMarkers(const MapOverlayView& view)
{
    WorldMap& map = *view.map;
    // Cleared ahead of the early return, so the last frame's hover doesn't survive when there is
    // no player.
    map.hoveredTravelPlace = {noCell, noCell};
    map.hoveredPlace = {noCell, noCell};
    map.selectedCell = {noCell, noCell};
    if (!view.world || !view.player || !view.player->player)
        return {};
    PlayerRecord& record = *view.player->player;
    const int32_t d = overlayLevelFactor(view.zoom);
    const int32_t c = 16 * d;
    // From fixed point to blocks to tiles: at zoom 2, d is 16 and a tile is 256 blocks wide, so
    // block 1000 falls in tile 3.
    const int32_t tx = int32_t(int64_t(view.viewPosition.x / fixedOne) / c);
    const int32_t ty = int32_t(int64_t(view.viewPosition.y / fixedOne) / c);
    const int32_t r = map.drawRadius;
    MarkerBuilder builder(view, d);
    for (int32_t x = tx - r; x < tx + r; ++x)
        for (int32_t y = ty - r; y < ty + r; ++y) {
            // The zoom is part of the key, so tiles loaded for another zoom are ignored; a tile
            // that isn't there yet just adds no markers.
            const auto found = map.tiles.find({x, y, view.zoom});
            if (found == map.tiles.end() || !found->second)
                continue;
            const MapTile& tile = *found->second;
            builder.addPoints(tile, record);
            builder.addPlaces(tile, record);
            builder.addLands(tile, record);
            builder.addFlightPoints(tile);
        }
    builder.addCreatures();
    builder.addMarks(record, tx, ty, r, c);
    std::vector<OverlayMarker>& markers = builder.out;
    // Deepest first, so nearer markers are drawn over farther ones.
    std::sort(markers.begin(), markers.end(),
              [](const OverlayMarker& a, const OverlayMarker& b) { return a.depth > b.depth; });
    // markers is a reference to the builder's member, so without the move the whole vector would
    // be copied.
    return std::move(markers);
}

// Tests each marker's box around the mouse and keeps narrowing to closer hits. While the map is
// dragged or closed it returns an empty result and leaves the map's fields as buildMapMarkers
// cleared them.
MapPointing pointAtMapMarkers(const MapOverlayView& view, const std::vector<OverlayMarker>& markers, float mx,
                              float my, float g, quoral::ScalableFont* font)
{
    MapPointing result;
    if (view.mouseDragged || !view.mapOpen)
        return result;
    WorldMap& map = *view.map;
    float best = -1;
    for (const OverlayMarker& m : markers) {
        // A map opened through an object accepts only shrines as targets.
        if (view.openedByObject && !m.shrine)
            continue;
        // Half the hit box: 16.5 for g = 1 and scale 0.66. A wide label stretches the box sideways
        // only; its height keeps this size.
        float half = g * 25 * m.scale;
        if (font && !m.label.empty()) {
            quoral::Vector2f lo, hi;
            font->measureText(m.label, quoral::Matrix{}, float(int32_t(m.scale * 12 * g)),
                              float(int32_t(m.scale * 3 * g)), 0, 0, -1, lo, hi, 0, true, -1, true);
            half = std::max(half, (hi.x - lo.x) / 2);
        }
        if (!(std::fabs(mx - m.screenX) < half && std::fabs(my - m.screenY) < g * 25 * m.scale))
            continue;
        const float dx = mx - m.screenX, dy = my - m.screenY;
        const float distance = dx * dx + dy * dy;
        // A negative best means no hit so far. Squared distances suffice for comparing: offsets 3
        // and 4 give 25, which beats 36. On a tie the earlier marker stays.
        if (!(best < 0 || distance < best))
            continue;
        best = distance;
        if (m.shrine)
            map.hoveredPlace = {m.blockX, m.blockY};
        if (m.flightTarget) {
            map.hoveredTravelPlace = {m.blockX, m.blockY};
            map.freeTravel = !m.paid;
        }
        if (m.highlightable) {
            if (m.item && m.item->type != 0)
                result.hoveredItem = *m.item;
            else if (m.loreMarker)
                result.hoveredLoreCell = {floorDivide(m.blockX, 16), floorDivide(m.blockY, 16)};
            result.highlighted = {m.blockX, m.blockY};
        }
        // Written on every closer hit, so after the loop both fields belong to the closest marker.
        map.pickedPosition = {fixedFromInt(m.blockX), fixedFromInt(m.blockY), fixedFromInt(m.blockZ)};
        map.selectedCell = view.world->biomeCellAt(m.blockX, m.blockY);
    }
    return result;
}

// A null node passes on a null engine, which render checks before doing anything.
MapOverlayWidget::MapOverlayWidget(Game* game, quoral::Node* node)
    : quoral::Widget(node ? node->engine : nullptr, node, u""), game(game)
{
}

MapOverlayWidget::~MapOverlayWidget() = default;

// Dereferences the game, world and engine unchecked, so it may be called only after render's
// tests. The view borrows its pointers and is meant for one frame.
MapOverlayView MapOverlayWidget::currentView() const
{
    const Interface& gui = game->interface;
    MapOverlayView view;
    view.world = game->world;
    view.map = game->worldMap;
    view.speech = &game->speech;
    view.player = game->world->localPlayer;
    view.showRarity = game->options.showRarity;
    view.viewPosition = game->mapView;
    view.zoom = game->mapZoom;
    view.labelScale = game->mapScale;
    view.mouseDragged = game->mouseDragged;
    view.mapOpen = gui.worldMapOpen;
    view.openedByObject = gui.mapOpenedByObject;
    view.viewportWidth = float(engine->viewport.z);
    view.viewportHeight = float(engine->viewport.w);
    view.clock = engine->clock;
    view.icons = &gui.markerIcons;
    return view;
}

void MapOverlayWidget::render()
{
    if (!game || !game->worldMap || !game->world || !engine)
        return;
    MapOverlayView view = currentView();
    // Held through building, pointing and drawing, since markers point into the map's tiles and
    // the hover fields are shared through the map. Declared before markers, it is released after
    // they are destroyed.
    std::lock_guard<WorldMap> lock(*view.map);
    const std::vector<OverlayMarker> markers = buildMapMarkers(view);
    // Rebuilt on every full render from the paid targets alone, so creatures that can be flown to
    // are left out.
    shownFlightPoints.clear();
    for (const OverlayMarker& m : markers)
        if (m.flightTarget && m.paid)
            shownFlightPoints.push_back({{m.blockX, m.blockY}, m.screenX, m.screenY});
    quoral::ScalableFont* font = engine->fontEngine ? engine->fontEngine->getFont(u"resource1.dat") : nullptr;
    const float g = node ? node->getWorldMatrix().m[0] : 1.0f;
    const quoral::Vector2f mouse = getMousePosition();
    drawMarkers(view, markers, point(view, markers, mouse.x, mouse.y, g, font));
}

// Stores the hover results on the widget so they can be read after the frame. Both are overwritten
// each time, so moving off a marker clears them.
MapPointing MapOverlayWidget::point(const MapOverlayView& view, const std::vector<OverlayMarker>& markers, float mx,
                                    float my, float g, quoral::ScalableFont* font)
{
    const MapPointing pointing = pointAtMapMarkers(view, markers, mx, my, g, font);
    hoveredItem = pointing.hoveredItem;
    view.map->setHoveredItem(hoveredItem); // what the game's item preview reads
    hoveredLoreCell = pointing.hoveredLoreCell;
    return pointing;
}

// Expects point to have run for this frame, as it reads the hover fields from the map. Without a
// font engine the icons are still drawn and only the text is left out.
void MapOverlayWidget::drawMarkers(const MapOverlayView& view, const std::vector<OverlayMarker>& markers,
                                   const MapPointing& pointing)
{
    const float guiScale = game->interface.guiScale;
    const WorldMap& map = *view.map;
    const GridPoint shrine = map.hoveredPlace;
    // Several markers can share one icon node, so it is moved and rendered at once, before the
    // next marker moves it again. Screen pixels are divided by guiScale to get the node's own
    // units.
    auto placeIcon = [&](quoral::Node* icon, const OverlayMarker& m, float f, bool bob) {
        quoral::Transformation& t = *icon->transformation;
        quoral::Matrix& deformation = t.deformation.currentValue();
        // The node still holds the scale from its last use, so it is reset before the new one is
        // applied.
        deformation.setIdentity();
        deformation.scaleXY(f, f);
        const quoral::Vector2f pivot = t.pivot.currentValue();
        float y = m.screenY / guiScale - 15 - pivot.y;
        if (bob)
            y += std::cos(float(view.clock) * 0.005f) * 5;
        t.translation.currentValue() = quoral::Vector2f(m.screenX / guiScale - pivot.x, y);
        t.update(false);
        icon->render();
    };
    // Compares the block column only, so markers at the same x and y are highlighted together.
    auto pair = [](const GridPoint& p, const OverlayMarker& m) { return p.x == m.blockX && p.y == m.blockY; };
    for (const OverlayMarker& m : markers) {
        quoral::Vector4f fill = m.color;
        float t = m.scale;
        if (view.openedByObject && m.shrine) {
            fill = {std::cos(view.world->elapsedMs * 0.01f) * 0.25f + 0.75f, 0.25f, 1, 1};
            t = pair(shrine, m) ? 1.2f : 1.0f;
        }
        float labelY = float(int32_t(m.screenY));
        if (m.icon && m.icon->transformation) {
            const bool hovered =
                pair(map.hoveredTravelPlace, m) || pair(shrine, m) || pair(pointing.highlighted, m);
            // Shrines stay still, and so does the icon of a cleared place, over which the "solved"
            // icon bobs instead.
            placeIcon(m.icon, m, hovered ? 1.25f : m.scale, !m.shrine && !m.clearedIcon);
            labelY = float(int32_t(labelY + 10 * guiScale));
        }
        if (m.clearedIcon && m.clearedIcon->transformation)
            placeIcon(m.clearedIcon, m, m.scale, true);
        if (!engine->fontEngine)
            continue;
        // Draws twice: first with a stroke for the outline, then without one in the final colour
        // on top. Sizes are cut to whole numbers, so scale 0.66 gives size 7 and stroke 1.
        auto text = [&](const std::u16string& s, float y, const quoral::Vector4f& outline, const quoral::Vector4f& last) {
            engine->fontEngine->drawText(u"resource1.dat", s, 0, 3, m.screenX, y, float(int32_t(t * 12)),
                                         float(int32_t(t * 3)), {1, 1, 1, 1}, outline, {0, 0, 0, 0}, 1, -1, true);
            engine->fontEngine->drawText(u"resource1.dat", s, 0, 3, m.screenX, y, float(int32_t(t * 12)), 0, last,
                                         outline, {0, 0, 0, 0}, 1, -1, true);
        };
        if (!m.label.empty())
            text(m.label, labelY, {0.3f * m.color.x, 0.3f * m.color.y, 0.3f * m.color.z, 1}, fill);
        if (!m.tag.empty())
            text(m.tag, labelY - 18 * guiScale, {0.6f, 0.25f, 0, 1}, {1, 0.8f, 0.1f, 1});
    }
}

} // namespace zarn
