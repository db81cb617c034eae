// What the player's crosshair, Use button and aim choose in a played game,
// the game's whole frame run as it is played, at seed 2's start (some
// ninety-five million blocks out, where a float steps by eight blocks) and
// near the world's origin: the same choices in both.
#include "tests/game/open_ground.h"
#include "tests/game/played_game.h"

#include "core/math/position_units.h"
#include "core/records/zone_records.h"
#include "core/rules/race_appearance.h"
#include "interface/interface.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "world/surroundings/blocks_apart.h"
#include "world/zone.h"

#include <cmath>
#include <numbers>
#include <string>

namespace played_aim_test {

using zarn::WorldPosition;

// The corner of a zone: near seed 2's new character, or at the origin.
struct Place {
    const char* what;
    int32_t x, y;
};
constexpr Place places[] = {
    {"at seed 2's start", 64 * 1480297, 64 * 1182321},
    {"near the origin", 0, 0},
};
constexpr int32_t groundZ = 10;
// The player's square in the zone: 3.6 blocks past a multiple of eight, so
// that a float would round the player onto the multiple and a point one block
// further onto the next.
constexpr double playerX = 35.6, playerY = 32.5;

struct AimGame {
    PlayedGame played;
    Place place;

    explicit AimGame(const Place& place) : place(place)
    {
        zarn::World& world = *game().world;
        std::lock_guard guard(world.mainMutex());
        layOpenGround(world, place.x, place.y, groundZ - 1, -40, 104);
        zarn::Creature& me = player();
        me.entity.position = me.displayPosition = at(playerX, playerY, groundZ + 0.5 * me.bodySize()[2]);
        me.entity.velocity = {0, 0, 0};
        game().cameraFocus = focus();
        game().cameraDistance = game().cameraTargetDistance = 8;
    }

    zarn::Game& game() { return played.game(); }
    zarn::World& world() { return *game().world; }
    zarn::Creature& player() { return played.player(); }

    WorldPosition at(double x, double y, double z) const
    {
        return {zarn::fixedFromDouble(place.x + x), zarn::fixedFromDouble(place.y + y), zarn::fixedFromDouble(z)};
    }
    // Where the camera looks from behind the player: over its head.
    WorldPosition focus()
    {
        const double raise = 0.5 * player().bodySize()[2] + 0.5;
        return zarn::fixedPositionSum(player().entity.position, {0, 0, zarn::fixedFromDouble(raise)});
    }

    // A foe standing still on the ground, `blocks` from the player along the
    // compass angle `degrees` (0 toward −y, the way the camera's yaw counts).
    zarn::Creature& addFoe(int64_t id, double blocks, double degrees)
    {
        std::lock_guard guard(world().mainMutex());
        auto* c = new zarn::Creature(id);
        c->entity.kind = 1;
        c->entity.race = 1;
        zarn::setAppearanceForType(c->entity.race, c->entity.appearance, nullptr, false);
        const double a = degrees * std::numbers::pi / 180.0;
        c->entity.position = c->displayPosition =
            at(playerX + blocks * std::sin(a), playerY - blocks * std::cos(a), groundZ + 0.5 * c->bodySize()[2]);
        c->entity.health = c->maxHitPoints();
        c->entity.stunTimer = 1e9f; // it neither walks nor strikes while the test looks at it
        return *world().addCreature(std::unique_ptr<zarn::Creature>(c));
    }

    // Turns the camera so that the crosshair lies on the point, and plays the
    // frames that build the view and let the controller aim by it.
    void lookAt(const WorldPosition& point)
    {
        const zarn::Vec3f d = zarn::blocksFromTo(focus(), point);
        const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        const double degrees = 180.0 / std::numbers::pi;
        const double pitch = std::acos(d[2] / length) * degrees;
        const double yaw = std::atan2(d[0], -d[1]) * degrees;
        game().cameraAngles = game().cameraTargetAngles = {pitch, 0, yaw};
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            game().cameraFocus = focus();
            game().update(16);
        }
    }
    // Holds the special attack for a frame from a rested stance and says
    // which creature it was aimed at.
    int64_t specialAttackTarget()
    {
        zarn::EntityData& e = player().entity;
        e.action = 0;
        e.actionTime = 5000;
        e.mana = 1;
        e.timerA = 0;
        e.focusCreatureId = 0;
        game().actionStates[zarn::ButtonSpecialAttack] = 1;
        game().cameraFocus = focus();
        game().update(16);
        game().actionStates[zarn::ButtonSpecialAttack] = 0;
        const int64_t target = e.focusCreatureId;
        e.action = 0;
        e.actionTime = 5000;
        return target;
    }
    // Looses the ranged action at the foe under the crosshair from its first
    // phase on, and plays until the foe is hurt or the shot is long over.
    bool loosedActionHits(zarn::Creature& foe, uint8_t action)
    {
        lookAt(foe.displayPosition);
        zarn::EntityData& e = player().entity;
        e.action = action;
        e.actionTime = float(player().actionFirstPhase()) - 8;
        e.mana = 1;
        const float before = foe.entity.health;
        for (int frame = 0; frame < 500 && !(foe.entity.health < before); ++frame) {
            game().cameraFocus = focus();
            game().update(16);
        }
        return foe.entity.health < before;
    }
    void remove(zarn::Creature& c)
    {
        std::lock_guard guard(world().mainMutex());
        world().removeCreature(&c);
    }
};

bool sameRef(const zarn::ZoneObjectRef& a, const zarn::ZoneObjectRef& b)
{
    return a.zoneX == b.zoneX && a.zoneY == b.zoneY && a.index == b.index;
}

class PlayedAim : public testing::TestWithParam<Place> {};

// A foe two to thirty blocks off, in each of eight directions round the
// player, is hovered and tagged when the crosshair is on it, and the special
// attack goes for it.
TEST_P(PlayedAim, AFoeUnderTheCrosshairIsHoveredTaggedAndTheSpecialAttacksTarget)
{
    AimGame g(GetParam());
    int64_t id = 8100;
    for (const double blocks : {2.0, 5.0, 10.0, 30.0})
        for (int turn = 0; turn < 8; ++turn) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks, turn " + std::to_string(turn));
            zarn::Creature& foe = g.addFoe(++id, blocks, 45.0 * turn + 10.0);
            g.lookAt(foe.displayPosition);
            EXPECT_EQ(g.game().hoveredCreatureId, foe.id);
            EXPECT_TRUE(g.game().crosshairOnCreature);
            EXPECT_EQ(g.game().interface.lifeBars->children.size(), 1u) << "its name tag, the only one";
            EXPECT_EQ(g.specialAttackTarget(), foe.id);
            g.remove(foe);
        }
}

// Of two foes the one under the crosshair is chosen, not one nearer the
// player beside and behind it.
TEST_P(PlayedAim, OfTwoFoesTheOneUnderTheCrosshairIsChosen)
{
    AimGame g(GetParam());
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const double ahead = 45.0 * turn + 10.0;
        zarn::Creature& aimed = g.addFoe(8201, 5, ahead);
        zarn::Creature& behind = g.addFoe(8202, 2, ahead + 150.0);
        g.lookAt(aimed.displayPosition);
        EXPECT_EQ(g.game().hoveredCreatureId, aimed.id);
        EXPECT_EQ(g.specialAttackTarget(), aimed.id);
        g.remove(aimed);
        g.remove(behind);
    }
}

// Use offers a chest or a ground item one block off, across a multiple of
// eight blocks from the player, and not one six blocks off on the player's
// side of it.
TEST_P(PlayedAim, UseOffersWhatIsWithinReachByDistance)
{
    struct Case {
        const char* what;
        double dx;
        bool chest;
        bool offered;
    };
    const Case cases[] = {
        {"a chest a block away", 1.0, true, true},
        {"a chest six blocks away", -6.0, true, false},
        {"an item a block away", 1.0, false, true},
        {"an item six blocks away", -6.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AimGame g(GetParam());
        zarn::World& world = g.world();
        const WorldPosition where = g.at(playerX + c.dx, playerY, groundZ);
        zarn::Zone& zone = *world.findZone(zarn::fixedToZone(where.x), zarn::fixedToZone(where.y));
        const zarn::ZoneObjectRef ref{zone.zoneX, zone.zoneY, 0};
        {
            std::lock_guard guard(world.mainMutex());
            zarn::Item treasure;
            treasure.type = 3;
            if (c.chest) {
                zarn::ZoneObject chest;
                chest.kind = 22;
                chest.openState = 1;
                chest.position = where;
                // Generated, so that the day's respawn of the zone keeps it.
                zone.objects = zone.generatedObjects = {chest};
                zone.objectItems[0] = treasure;
            } else {
                g.played.carryOnly({});
                zarn::GroundItem item;
                item.item = treasure;
                item.position = where;
                zone.groundItems = {item};
            }
        }
        // Looking away, over the other side: only reach offers it.
        g.lookAt(g.at(playerX, playerY + 10, groundZ));
        const zarn::ZoneObjectRef& offered = c.chest ? g.game().hoveredObject : g.game().hoveredGroundItem;
        if (c.offered) {
            EXPECT_TRUE(sameRef(offered, ref));
            EXPECT_EQ(g.game().useButtonInfo, c.chest ? u"Open" : u"Pick up");
        } else {
            EXPECT_FALSE(sameRef(offered, ref));
            const std::u16string& info = g.game().useButtonInfo;
            EXPECT_TRUE(info.empty()) << std::string(info.begin(), info.end());
        }
    }
}

// A crossbow bolt and a spell loosed with the crosshair on a standing foe
// ten blocks off hit it, the way the player faces.
TEST_P(PlayedAim, AShotAndASpellAimedAtAFoeHitIt)
{
    struct Case {
        const char* what;
        uint8_t action;
    };
    for (const Case& c : {Case{"a crossbow bolt", 23}, Case{"a firebolt", 41}})
        for (int turn = 0; turn < 8; turn += 3) {
            SCOPED_TRACE(std::string(c.what) + ", turn " + std::to_string(turn));
            AimGame g(GetParam());
            zarn::Creature& foe = g.addFoe(8301, 10, 45.0 * turn + 10.0);
            EXPECT_TRUE(g.loosedActionHits(foe, c.action));
        }
}

// A floating text stands where the frame it is drawn in sees its point: the
// camera jumps a turn between frames, and the text is placed by the view
// that frame is drawn with, not the one before it.
TEST_P(PlayedAim, FloatingTextsStandOnTheCameraOfTheirFrame)
{
    AimGame g(GetParam());
    zarn::Game& game = g.game();
    zarn::FloatingText text;
    text.text = u"FEAT!";
    text.position = g.at(playerX, playerY - 5, groundZ + 2);
    text.lifetime = 1000000;
    text.size = 30;
    game.floatingTexts = {text};
    g.lookAt(text.position);
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        game.cameraAngles = game.cameraTargetAngles = {100, 0, -35.0 + 10.0 * turn};
        zarn::FloatingText before = game.floatingTexts.at(0);
        game.cameraFocus = g.focus();
        game.update(16);
        quoral::Node* layer = game.interface.textFx;
        ASSERT_EQ(layer->children.size(), 2u) << "its outline and its fill";
        const quoral::Engine& engine = *g.played.engine;
        const auto placed = zarn::placeFloatingText(before, game.shakenViewMatrix, game.projectionMatrix,
                                                    game.viewOrigin(), float(engine.viewport.z),
                                                    float(engine.viewport.w));
        ASSERT_TRUE(placed);
        for (quoral::Node* node : layer->children) {
            const quoral::Vector2f at =
                quoral::mapPoint(node->getWorldMatrix(), node->transformation->pivot.currentValue());
            EXPECT_NEAR(at.x, placed->x, 1);
            EXPECT_NEAR(at.y, placed->y, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, PlayedAim, testing::ValuesIn(places),
                         [](const testing::TestParamInfo<Place>& info) {
                             return info.index == 0 ? std::string("SeedTwosStart") : std::string("NearTheOrigin");
                         });

} // namespace played_aim_test
