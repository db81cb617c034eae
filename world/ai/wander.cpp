/*
 * Picks what a creature does when it has nothing better to do, and keeps it near home. Each wander
 * call first handles bad footing and distance from home, then waits for idleTimer to run out, and
 * only then draws one of the idle behaviours its aiFlags allow. The outcome is left in the
 * creature's action and flags and in the state's movement and timer, or handed to a path search
 * through searchPathTo. Later steps overwrite what earlier ones set, so their order matters.
 */
#include "core/rules/action_ids.h"
#include "world/ai/creature_ai.h"

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "world/ai/ai_geometry.h"
#include "world/ai/path_blocks.h"
#include "world/fixed_point.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zarn {
namespace {

using namespace ai_geometry;

// Squared horizontal distance from home in blocks. Done in double: the
// squares of fixed-point differences overflow 64 bits some 46,000 blocks out.
double homeDistanceSquared(const WorldPosition& p, const WorldPosition& home)
{
    const double dx = fixedToDouble(p.x - home.x);
    const double dy = fixedToDouble(p.y - home.y);
    return dx * dx + dy * dy;
}

int32_t vehicleModifier(int64_t id)
{
    // A xorshift scramble of the low 32 bits of the id, reduced to 1 to 10. It draws no random
    // number, so a creature gets the same modifier every time: id 1 scrambles to 270369 and gives
    // 10.
    uint32_t x = static_cast<uint32_t>(id);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<int32_t>(x % 10 + 1);
}

void takeVehicle(Creature& c, int action, int32_t subtype)
{
    c.entity.action = static_cast<uint8_t>(action);
    c.entity.actionTime = 0.0f;
    c.entity.itemInUse.type = 24;
    c.entity.itemInUse.subtype = subtype;
    c.entity.itemInUse.modifier = vehicleModifier(c.id);
}

bool inWater(const Creature& c) { return (c.entity.physicsFlags & 0x2) != 0; }
bool onGround(const Creature& c) { return (c.entity.physicsFlags & 0x1) != 0; }

int32_t idleChoice(int32_t aiFlags, bool seatsFound)
{
    // Every listed behaviour is equally likely. With seats found and kIdleRoam and kIdleStand set,
    // the list holds three entries and a draw of 7 picks index 1, kIdleRoam. Reordering this table
    // changes which behaviour a given draw selects.
    static constexpr int32_t order[] = {ai_flag::kIdleRoam, ai_flag::kIdleSit, ai_flag::kIdleAction130,
                                        ai_flag::kIdleStand, ai_flag::kRoamSpawnPoints};
    std::vector<int32_t> choices;
    // kUseSeats is offered only when there is a seat to take, which is what lets takeSeat index
    // its list without checking for an empty one.
    if (seatsFound)
        choices.push_back(ai_flag::kUseSeats);
    for (int32_t flag : order)
        if (aiFlags & flag)
            choices.push_back(flag);
    // Returning here also avoids a remainder by zero below.
    if (choices.empty())
        return 0;
    return choices[static_cast<size_t>(zarn::rand()) % choices.size()];
}

bool isSeatKind(uint32_t kind)
{
    return kind == 28 || kind == 30 || kind == 31 || kind == 95 || kind == 96 || kind == 115;
}

// The zones the seat scan covers are counted with both divisions truncating
// toward zero, so west and south of the origin it reaches one zone less.
int32_t scanZone(int64_t fixedCoordinate)
{
    return static_cast<int32_t>(fixedCoordinate / fixedOne / Zone::size);
}

// The unused seats of the loaded zones within 64 blocks each way.
std::vector<ZoneObjectRef> freeSeats(const World& world, const WorldPosition& p)
{
    std::vector<ZoneObjectRef> seats;
    const int32_t x0 = scanZone(fixed::addWholeBlocks(-64, p.x));
    const int32_t x1 = scanZone(fixed::addWholeBlocks(64, p.x));
    const int32_t y0 = scanZone(fixed::addWholeBlocks(-64, p.y));
    const int32_t y1 = scanZone(fixed::addWholeBlocks(64, p.y));
    for (int32_t zx = x0; zx <= x1; ++zx)
        for (int32_t zy = y0; zy <= y1; ++zy) {
            const Zone* zone = world.findZone(zx, zy);
            if (!zone)
                continue;
            // Zones are scanned whole, with no distance test per object, so a seat may lie
            // somewhat outside the 64 blocks. A seat is remembered by zone and index, not by
            // pointer, and has to be looked up again before use.
            for (size_t i = 0; i < zone->objects.size(); ++i) {
                const ZoneObject& o = zone->objects[i];
                if (isSeatKind(o.kind) && o.objectValue == 0)
                    seats.push_back({zx, zy, static_cast<int32_t>(i)});
            }
        }
    return seats;
}

// Cells are 16 blocks wide and zones 64. The floor keeps negative cells in the right zone: cell 5
// gives 1, and cell -1 gives -0.25 and so zone -1, where integer division would give 0.
int32_t zoneOfCell(int32_t cell) { return static_cast<int32_t>(std::floor(static_cast<double>(cell) * 16.0 / 64.0)); }

} // namespace

void CreatureAI::searchPathTo(Creature& c, CreatureAIState& state, const WorldPosition& goal)
{
    state.goal = goal;
    state.start = c.entity.position;
    // The search starts at the feet, 0.1 above their lowest point, and not at the body's centre: a
    // creature 2 blocks high starts 0.9 below its position.
    state.start.z = fixedAddFloat(state.start.z, -(c.bodySize()[2] * 0.5f - 0.1f));
    state.arriveDistance = 5.0f;
    state.speed = 0.0f;
    startPathSearch(state);
}

void CreatureAI::takeSeat(Creature& c, CreatureAIState& state, const std::vector<ZoneObjectRef>& seats)
{
    // The list must not be empty, as its size is the divisor.
    const ZoneObjectRef seat = seats[static_cast<size_t>(zarn::rand()) % seats.size()];
    const ZoneObject* object = world.getZoneObject(seat);
    if (!object)
        return;
    // With a clear line the seat is used at once and the creature stopped, so it does not slide
    // on. Otherwise it has to walk there first.
    if (world.isLineClear(c.entity.position, object->position, false, 5.0f)) {
        useObject(c, seat);
        c.entity.acceleration = {0.0f, 0.0f, 0.0f};
        state.movement = {0.0f, 0.0f, 0.0f};
        return;
    }
    searchPathTo(c, state, object->position);
    state.targetObject = seat; // asked for once within reach
}

bool CreatureAI::wander(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    EntityData& e = c.entity;
    // False means wander left the creature alone; every later exit returns true.
    if (c.stateFlags() & (ai_state_flag::kHeld | ai_state_flag::kPassesWalls))
        return false;
    // Running is dropped on every call and comes back only at the end, for a gliding creature.
    c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kRunning);
    state.idleTimer = std::max(0, state.idleTimer - elapsedMs);

    const float height = c.bodySize()[2];
    // Physics reports ground, yet the three blocks from the feet down under the body's centre may
    // all be non-solid, as when it hangs on an edge. It is then moved along the flat line between
    // it and its home. There is no return here, so a behaviour chosen further down can replace
    // this movement.
    if (height < 6.0f && e.classId != 160 && onGround(c)) {
        const int64_t feet = fixedAddFloat(e.position.z, -height * 0.5f);
        bool stranded = true;
        for (int i = 0; i < 3 && stranded; ++i)
            stranded = !path_block::isSolid(world.getBlockAt(e.position.x, e.position.y, feet - i * fixedOne));
        Vec3f home = blocksBetween(e.position, c.homePosition());
        home[2] = 0.0f;
        // Almost exactly at home there is no usable direction to scale, so the movement stays as
        // it was.
        if (stranded && lengthSquared(home) > 0.01f) {
            state.movement = scaledTo(home, 10.0f);
            e.velocity = {0.0f, 0.0f, 0.0f};
        }
    }

    const double h = homeDistanceSquared(e.position, c.homePosition());
    // The limits are squares: 32 blocks for everyone, 4 with kStayHome. This comes before the
    // timer test, so a creature too far out heads back even while idleTimer is running.
    if (h > 1024.0 || ((c.aiFlags & ai_flag::kStayHome) && h > 16.0)) {
        searchPathTo(c, state, c.homePosition());
        if (e.action == actionIdle) {
            if (e.classId == 159 && inWater(c))
                takeVehicle(c, 121, 2);
            else if (e.classId == 160 && !inWater(c))
                takeVehicle(c, 120, 1);
        }
        return true;
    }

    // While the timer runs, or with neither ground nor water, the last chosen behaviour simply
    // continues.
    if (state.idleTimer > 0 || !(onGround(c) || inWater(c)))
        return true;
    if (c.aiFlags & ai_flag::kStayHome) {
        state.movement = {0.0f, 0.0f, 0.0f};
        e.action = actionSleep;
        // The mask keeps kLampLit alone and clears every other state flag.
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ai_state_flag::kLampLit);
        return true;
    }

    const auto fiveToThirteenSeconds = [] { return zarn::rand() % 8000 + 5000; };
    const std::vector<ZoneObjectRef> seats =
        (c.aiFlags & ai_flag::kUseSeats) ? freeSeats(world, e.position) : std::vector<ZoneObjectRef>{};
    // The timer is set inside the cases, each with its own range in milliseconds; a case that
    // leaves it at zero makes the next call choose again.
    switch (idleChoice(c.aiFlags, !seats.empty())) {
    case 0:
        state.movement = {0.0f, 0.0f, 0.0f};
        state.idleTimer = zarn::rand() % 2000 + 1000;
        e.action = actionIdle;
        break;
    case ai_flag::kIdleStand:
        state.movement = {0.0f, 0.0f, 0.0f};
        state.idleTimer = fiveToThirteenSeconds();
        e.action = actionIdle;
        break;
    case ai_flag::kIdleSit:
        state.movement = {0.0f, 0.0f, 0.0f};
        state.idleTimer = fiveToThirteenSeconds();
        e.action = actionSit;
        break;
    case ai_flag::kIdleRoam: {
        const int r1 = zarn::rand();
        const int r2 = zarn::rand();
        // Each draw from 0 to 32767 maps to -10 to 10, so 0 gives -10 and 32767 gives 10. The
        // first draw goes to y and the second to x.
        state.movement = {(2.0f * static_cast<float>(r2) / 32767.0f - 1.0f) * 10.0f,
                          (2.0f * static_cast<float>(r1) / 32767.0f - 1.0f) * 10.0f, 0.0f};
        state.idleTimer = zarn::rand() % 5000 + 3000;
        e.action = actionIdle;
        break;
    }
    case ai_flag::kUseSeats:
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kRunning);
        e.action = actionIdle;
        // Set before takeSeat, so the creature also waits when the chosen seat can no longer be
        // found.
        state.idleTimer = fiveToThirteenSeconds();
        takeSeat(c, state, seats);
        break;
    case ai_flag::kIdleAction130:
        state.movement = {0.0f, 0.0f, 0.0f};
        state.idleTimer = fiveToThirteenSeconds();
        e.action = actionRecovering;
        e.actionTime = 0.0f;
        break;
    // Only kRoamSpawnPoints arrives here. The target cell lies up to 5 cells away on each axis,
    // and if its zone is absent the timer stays at zero.
    default: {
        const int r1 = zarn::rand();
        const int r2 = zarn::rand();
        const int32_t cx = fixedToCell(e.position.x) + r1 % 11 - 5;
        const int32_t cy = fixedToCell(e.position.y) + r2 % 11 - 5;
        Zone* zone = world.findZone(zoneOfCell(cx), zoneOfCell(cy));
        if (!zone)
            break;
        state.idleTimer = zarn::rand() % 10000 + 20000;
        e.action = actionIdle;
        searchPathTo(c, state, zone->takeAnySpawnPosition(cx, cy));
        break;
    }
    }

    // Runs after the choice because it depends on the action just set: sitting or recovering
    // creatures are left as they are. Class 160 needs ground here and gets an upward speed of 20
    // along with its action.
    if (e.action == actionIdle) {
        if (e.classId == 159 && inWater(c)) {
            takeVehicle(c, 121, 2);
        } else if (e.classId == 160 && onGround(c)) {
            takeVehicle(c, 120, 1);
            e.velocity[2] = 20.0f;
        }
    }
    if (e.action == actionGliding)
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() | ai_state_flag::kRunning);
    return true;
}

} // namespace zarn
