#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "core/rules/item_rules.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/scene_presence.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace map_overlay_test {

using zarn::OverlayMarker;

// A world, its map with hand-made tiles, a player with a record and a
// headless engine's nodes as the icons. The map's view moves a point 10
// units away from the eye; its projection divides x and y by 100 and z by
// 1,000, so a point m blocks / d off the centre lands at 400 + 4 m px.
struct OverlayRig {
    zarn::World world;
    zarn::WorldMap map{&world, nullptr};
    zarn::Creature player{1};
    quoral::Engine engine;
    std::array<quoral::Node*, 46> icons{};
    zarn::MapOverlayView view;

    explicit OverlayRig(int32_t zoom)
    {
        world.replica = 1;
        world.initialise(123, "map");
        player.player = std::make_unique<zarn::PlayerRecord>();
        for (quoral::Node*& icon : icons)
            icon = engine.createNode(nullptr, nullptr, nullptr, nullptr, u"");
        map.viewMatrix.m[14] = 10;
        map.projectionMatrix.m[0] = 0.01f;
        map.projectionMatrix.m[5] = 0.01f;
        map.projectionMatrix.m[10] = 0.001f;
        map.drawRadius = 2;
        view.world = &world;
        view.map = &map;
        view.player = &player;
        view.zoom = zoom;
        view.viewportWidth = 800;
        view.viewportHeight = 600;
        view.icons = &icons;
        view.mapOpen = true;
    }

    zarn::MapTile& tile(int32_t x, int32_t y)
    {
        auto& slot = map.tiles[{x, y, view.zoom}];
        if (!slot)
            slot = std::make_shared<zarn::MapTile>();
        return *slot;
    }
    zarn::PlayerRecord& record() { return *player.player; }
    quoral::Node* icon(std::u16string_view name) const
    {
        for (size_t i = 0; i < icons.size(); ++i)
            if (name == zarn::markerIconNames[i])
                return icons[i];
        return nullptr;
    }
};

TEST(MapOverlayProjection, KnownMatricesPlaceAndCullPoints)
{
    quoral::Matrix view, projection;
    view.m[14] = 10;
    projection.m[0] = projection.m[5] = 0.01f;
    projection.m[10] = 0.001f;
    struct Case {
        int32_t d, x, y, z;
        bool kept;
        float screenX, screenY, depth;
    } cases[] = {
        {4, 0, 0, 0, true, 400, 300, 0.005f},
        {4, 200, 0, 0, true, 600, 300, 0.005f},  // 50 units right
        {4, 0, 200, 0, true, 400, 150, 0.005f},  // y up is screen up
        {16, 800, 0, 40, true, 600, 300, 0.00625f}, // 40 blocks up: 2.5 units
        {4, 400, 0, 0, true, 800, 300, 0.005f},  // the edge itself is in
        {4, 404, 0, 0, false, 0, 0, 0},          // past the edge
        {4, 0, -404, 0, false, 0, 0, 0},
        {4, 0, 0, -40, false, 0, 0, 0},          // behind the eye
    };
    const zarn::WorldPosition centre{0, 0, 0};
    for (const Case& c : cases) {
        OverlayMarker m;
        ASSERT_EQ(zarn::projectMapPoint(view, projection, centre, c.d, c.x, c.y, c.z, 800, 600, m), c.kept)
            << c.x << "," << c.y << "," << c.z;
        if (!c.kept)
            continue;
        EXPECT_FLOAT_EQ(m.screenX, c.screenX);
        EXPECT_FLOAT_EQ(m.screenY, c.screenY);
        EXPECT_NEAR(m.depth, c.depth, 1e-6f);
    }
    // The centre's fraction of a block moves the point: half a block at d = 1.
    OverlayMarker m;
    ASSERT_TRUE(zarn::projectMapPoint(view, projection, {32768, 0, 0}, 1, 0, 0, 0, 800, 600, m));
    EXPECT_FLOAT_EQ(m.screenX, 398);
    EXPECT_EQ(zarn::overlayLevelFactor(0), 4);
    EXPECT_EQ(zarn::overlayLevelFactor(8), 1024);
}

// Which special places show, by zoom and what the player knows: visiting
// counts only up to d = 64, and a place below the size 0.3 is left out.
TEST(MapOverlayMarkers, SpecialPlacesShowWhenVisitedOrKnown)
{
    struct Case {
        int32_t zoom;
        bool visited, known;
        bool shown;
        float scale;
        bool icon;
    } cases[] = {
        {4, true, false, true, 0.8f, false}, // d 64: s 0.8
        {4, false, false, false, 0, false},
        {4, false, true, true, 0.8f, true},
        {5, true, false, false, 0, false},   // d 128: visiting no longer counts
        {5, false, true, true, 0.66f, true}, // s 0.4, raised to 0.66
        {6, true, true, false, 0, false},    // d 256: s 0.2, under the cut-off
    };
    for (const Case& c : cases) {
        OverlayRig rig(c.zoom);
        zarn::MapPlace place;
        place.kind = zarn::PlaceKind::Village;
        place.x = place.y = 512;
        place.missionKind = 3;
        place.missionLevel = 2;
        rig.tile(0, 0).places.push_back(place);
        if (c.visited)
            rig.record().visitedPlaces.insert({0, 0});
        if (c.known)
            rig.record().revealedPlaces.insert({0, 0});
        const auto markers = zarn::buildMapMarkers(rig.view);
        ASSERT_EQ(markers.size(), c.shown ? 1u : 0u) << "zoom " << c.zoom;
        if (!c.shown)
            continue;
        const OverlayMarker& m = markers[0];
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_EQ(m.icon, c.icon ? rig.icon(u"crafting2") : nullptr);
        EXPECT_EQ(m.blockZ, 0); // the lift moves the point, not the block
        const int32_t d = zarn::overlayLevelFactor(c.zoom);
        OverlayMarker lifted;
        ASSERT_TRUE(zarn::projectMapPoint(rig.map.viewMatrix, rig.map.projectionMatrix, {}, d, 512, 512, 4 * d, 800,
                                          600, lifted));
        EXPECT_FLOAT_EQ(m.depth, lifted.depth);
        const quoral::Vector4f colour = c.known ? zarn::rarityColor(2) : quoral::Vector4f{1, 1, 1, 1};
        EXPECT_EQ(m.color.x, colour.x);
        EXPECT_EQ(m.color.y, colour.y);
        EXPECT_EQ(m.color.z, colour.z);
    }
}

// An artifact place unknown to the player appears in the first frame in
// which its realm has 10 read lore cells, and stays known, blinking "NEW".
TEST(MapOverlayMarkers, AnArtifactPlaceIsRevealedAtTenReadLoreCells)
{
    OverlayRig rig(4);
    zarn::MapPlace place;
    place.kind = zarn::PlaceKind::Village;
    place.x = place.y = 512;
    place.missionKind = 14;
    place.missionItem.type = 20;
    place.missionItem.extra = 777;
    rig.tile(0, 0).places.push_back(place);
    auto& read = rig.record().specialCellsByRealm[777];
    for (int32_t i = 0; i < 9; ++i)
        read.insert({i, 0});
    EXPECT_TRUE(zarn::buildMapMarkers(rig.view).empty());
    EXPECT_TRUE(rig.record().revealedPlaces.empty());

    read.insert({9, 0});
    rig.view.clock = 600; // the blink's second half-period: shown
    auto markers = zarn::buildMapMarkers(rig.view);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].icon, rig.icon(u"destination"));
    EXPECT_EQ(markers[0].tag, u"NEW");
    EXPECT_TRUE(markers[0].highlightable);
    EXPECT_EQ(markers[0].item, &rig.map.tiles.begin()->second->places[0].missionItem);
    EXPECT_TRUE(rig.player.isPlaceKnown(0, 0));
    EXPECT_FLOAT_EQ((rig.record().revealTimers[{0, 0}]), 18000);

    rig.view.clock = 1200;
    markers = zarn::buildMapMarkers(rig.view);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].tag, u"");
}

TEST(MapOverlayMarkers, LoreCellsFlightPointsAndMarksSortedFarthestFirst)
{
    OverlayRig rig(0); // d 4: tiles of 64 blocks, -2 … 1 on each axis
    rig.tile(0, 0).points.push_back({14, 40, 40, 0});
    rig.tile(0, 0).flightPoints.push_back({20, 20, 0});
    rig.tile(-1, 0).flightPoints.push_back({-20, 20, 0});
    rig.record().travelDestinations.insert({-20, 20});
    rig.record().mapPins[{0, 0}] = {{0, 100, 100, 8}, {0, 20, 30, 40}, {0, 200, 100, 0}};

    // Unknown lore cell, no flight master talked to: only the two marks
    // inside the tiles, the higher (nearer the eye's far side) first.
    auto markers = zarn::buildMapMarkers(rig.view);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].blockZ, 40);
    EXPECT_EQ(markers[1].blockZ, 8);
    EXPECT_EQ(markers[0].icon, rig.icon(u"star"));
    EXPECT_GE(markers[0].depth, markers[1].depth);

    rig.record().knownCells.insert({2, 2});
    rig.map.npcMapMode = 1;
    markers = zarn::buildMapMarkers(rig.view);
    ASSERT_EQ(markers.size(), 5u);
    int lore = 0, flights = 0;
    for (const OverlayMarker& m : markers) {
        if (m.loreMarker) {
            ++lore;
            EXPECT_TRUE(m.highlightable);
            EXPECT_EQ(m.icon, rig.icon(u"npc"));
            EXPECT_FLOAT_EQ(m.scale, 1); // 4 / 4 × 4, clamped
        }
        if (m.flightTarget) {
            ++flights;
            EXPECT_TRUE(m.paid);
            EXPECT_EQ(m.icon, rig.icon(m.blockX < 0 ? u"flight-point" : u"cross"));
        }
    }
    EXPECT_EQ(lore, 1);
    EXPECT_EQ(flights, 2);
}

OverlayMarker markerAt(float x, float y, int32_t bx, int32_t by)
{
    OverlayMarker m;
    m.screenX = x;
    m.screenY = y;
    m.blockX = bx;
    m.blockY = by;
    m.blockZ = 3;
    return m;
}

TEST(MapOverlayPointing, TheNearestHitWinsAndATieKeepsTheFartherMarker)
{
    OverlayRig rig(0);
    std::vector<OverlayMarker> markers = {markerAt(410, 300, 1, 1), markerAt(390, 300, 2, 2),
                                          markerAt(401, 300, 3, 3), markerAt(450, 300, 4, 4)};
    markers[0].flightTarget = markers[1].flightTarget = true;
    markers[0].paid = true;
    markers[2].shrine = true;
    markers[3].flightTarget = true; // 50 px off: outside the 25 px box
    zarn::buildMapMarkers(rig.view);
    const zarn::MapPointing p = zarn::pointAtMapMarkers(rig.view, markers, 400, 300, 1, nullptr);
    EXPECT_EQ(rig.map.hoveredTravelPlace, (zarn::GridPoint{1, 1})); // the tie: the first drawn
    EXPECT_EQ(rig.map.freeTravel, 0);
    EXPECT_EQ(rig.map.hoveredPlace, (zarn::GridPoint{3, 3}));      // then the nearer shrine
    EXPECT_EQ(rig.map.pickedPosition.x, int64_t(3) * 65536);
    EXPECT_EQ(rig.map.pickedPosition.z, int64_t(3) * 65536);
    EXPECT_EQ(rig.map.selectedCell, rig.world.biomeCellAt(3, 3));
    EXPECT_EQ(p.highlighted.x, zarn::noCell);
}

TEST(MapOverlayPointing, ItemsAndLoreCellsFeedTheTooltip)
{
    OverlayRig rig(0);
    zarn::Item artifact;
    artifact.type = 20;
    artifact.modifier = 99;
    std::vector<OverlayMarker> markers = {markerAt(400, 300, -1, -17), markerAt(600, 300, 5, 5)};
    markers[0].highlightable = markers[0].loreMarker = true;
    markers[1].highlightable = true;
    markers[1].item = &artifact;
    zarn::MapPointing p = zarn::pointAtMapMarkers(rig.view, markers, 400, 300, 1, nullptr);
    EXPECT_EQ(p.hoveredLoreCell, (zarn::GridPoint{-1, -2}));
    EXPECT_EQ(p.hoveredItem.type, 0);
    EXPECT_EQ(p.highlighted, (zarn::GridPoint{-1, -17}));
    // G scales the box: at 2, a marker 40 px off is still hit.
    p = zarn::pointAtMapMarkers(rig.view, markers, 640, 300, 2, nullptr);
    EXPECT_EQ(p.hoveredItem.modifier, 99);
    EXPECT_EQ(p.hoveredLoreCell.x, zarn::noCell);
}

// The closed map, a dragged mouse, or a map opened by an object for
// anything but a shrine: nothing is hovered, while the markers are still
// built.
TEST(MapOverlayPointing, TheClosedMapHoversNothing)
{
    struct Case {
        bool open, dragged, byObject, shrine;
        bool hovered;
    } cases[] = {
        {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, true, false, false},   {true, false, true, true, true},
        {true, false, false, false, true},
    };
    for (const Case& c : cases) {
        OverlayRig rig(0);
        rig.record().mapPins[{0, 0}] = {{0, 0, 0, 0}};
        rig.map.hoveredTravelPlace = rig.map.hoveredPlace = rig.map.selectedCell = {5, 5};
        rig.view.mapOpen = c.open;
        rig.view.mouseDragged = c.dragged;
        rig.view.openedByObject = c.byObject;
        auto markers = zarn::buildMapMarkers(rig.view);
        ASSERT_EQ(markers.size(), 1u);
        markers[0].shrine = c.shrine;
        EXPECT_EQ(rig.map.hoveredTravelPlace.x, zarn::noCell);
        EXPECT_EQ(rig.map.hoveredPlace.x, zarn::noCell);
        EXPECT_EQ(rig.map.selectedCell.x, zarn::noCell);
        const zarn::MapPointing p = zarn::pointAtMapMarkers(rig.view, markers, 400, 300, 1, nullptr);
        EXPECT_EQ(p.highlighted.x == 0, c.hovered) << c.open << c.dragged << c.byObject << c.shrine;
        EXPECT_EQ(p.hoveredLoreCell.x, zarn::noCell);
        EXPECT_EQ(p.hoveredItem.type, 0);
    }
}

} // namespace map_overlay_test
