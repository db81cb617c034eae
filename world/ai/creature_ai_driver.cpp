/*
 * Runs one pass of creature behaviour in three stages, so that path searches never hold up the
 * rest of the world. Driven creatures first choose what to do under the main lock, leaving their
 * wishes in a per-creature state; the paths are then worked out from those states with the main
 * lock released. A last stage takes the lock again, turns the states into acceleration, actions
 * and object requests, and drops the states of creatures that are gone. The decision itself is a
 * chain of behaviours in which an earlier one that takes charge keeps the later ones from running.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/ai/creature_ai.h"

#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "core/records/zone_records.h"
#include "core/rules/creature_classification.h"
#include "platform/clock/millisecond_clock.h"
#include "platform/clock/processor_yield.h"
#include "world/ai/ai_geometry.h"
#include "world/ai/timed_lock.h"
#include "world/world.h"
#include "world/zone.h"

#include <chrono>
#include <vector>

namespace zarn {
namespace {

using namespace ai_geometry;

using SteadyClock = std::chrono::steady_clock;

int64_t nanosecondsSince(SteadyClock::time_point start)
{
    // The steady clock cannot be set back, so a measured span is never negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count();
}

// Passed to canSeeCreature both for noticing and for turning to a player; turnToPlayer also keeps
// to its own limit of 10 blocks.
constexpr float noticeRange = 20.0f;
constexpr uint32_t noticeRepeatMs = 4000;
constexpr float lampOffBeforeMs = 25200000.0f; // 07:00
constexpr float lampOnFromMs = 72000000.0f;    // 20:00
constexpr int kHumanoidCategory = 3;

bool isSmallOrObject(const Creature& c)
{
    return c.entity.kind == creature_kind::kSmallCreature || c.entity.kind == creature_kind::kObject;
}

} // namespace

CreatureAI::CreatureAI(World& owner) : clock(platform::clock::millisecondClock), world(owner), copies_(owner) {}

// On a replica only the local player can be driven, and a player anywhere needs kDrivenPlayer. The
// dead and the stunned sit out. update asks this once before deciding and again before applying,
// because the answer can change while the main lock is released.
bool CreatureAI::isDriven(const Creature& c) const
{
    if (world.replica && &c != world.localPlayer)
        return false;
    if (c.entity.kind == creature_kind::kPlayer && !(c.stateFlags() & ai_state_flag::kDrivenPlayer))
        return false;
    return c.entity.health > 0.0f && !(c.entity.stunTimer > 0.0f);
}

// Returns null rather than adding a state, unlike stateOf, which creates a default one for an id
// it has not met.
CreatureAIState* CreatureAI::findState(int64_t id)
{
    auto it = states.find(id);
    return it == states.end() ? nullptr : &it->second;
}

// References into a std::map survive insertions of other ids, so the state stays valid while
// further creatures are added in the same pass.
CreatureAIState& CreatureAI::stateOf(const Creature& c) { return states[c.id]; }

// Only appends a request; the object itself is not touched here. Calling it twice queues two
// requests.
void CreatureAI::useObject(Creature& c, const ZoneObjectRef& object)
{
    Interaction request;
    request.kind = Interaction::useObject;
    request.zoneX = object.zoneX;
    request.zoneY = object.zoneY;
    request.index = object.index;
    c.interactions.push_back(request);
}

void CreatureAI::update(int32_t elapsedMs)
{
    const SteadyClock::time_point passStart = SteadyClock::now();
    lastPassTimes = {};

    // Each driven creature decides, under the main lock.
    {
        TimedLock main(world.mainMutex(), lastPassTimes.mainLockNs, lastPassTimes.longestMainHoldNs);
        for (const auto& entry : world.creatures) {
            Creature& c = *entry;
            if (!isDriven(c))
                continue;
            CreatureAIState& state = stateOf(c);
            // runPathWork runs without the main lock and must not read the creature, so what it
            // needs is copied into the state here.
            state.position = c.entity.position;
            state.size = c.bodySize();
            state.stateFlags = c.stateFlags();
            state.hasEffect19 = c.findStatusEffect(effectSpiritSight) != nullptr;
            // Lets think and turnToPlayer use this state without a lookup. It is null outside the
            // loop, where they look the state up by id instead.
            current = &state;
            think(c, elapsedMs);
            current = nullptr;
        }
    }

    // The paths they asked for, with no main lock held.
    if (copyColumns)
        copies_.begin(measureZoneLock ? &lastPassTimes.zoneLockNs : nullptr, &lastPassTimes.longestZoneHoldNs);
    // Goes through the states, not the creatures, so a state kept for a creature that sat out this
    // pass is visited too, with the position copied earlier.
    for (auto& [id, state] : states) {
        platform::clock::yieldProcessor();
        runPathWork(state);
    }
    // Reading in place never begins the copies, and the counts then stay at the zeros set when the
    // pass started.
    if (copies_.active()) {
        lastPassTimes.columnsCopied = copies_.columnsCopied();
        lastPassTimes.blocksCopied = copies_.blocksCopied();
        copies_.end();
    }

    // The decisions and paths move the creatures, under the main lock.
    {
        TimedLock main(world.mainMutex(), lastPassTimes.mainLockNs, lastPassTimes.longestMainHoldNs);
        for (const auto& entry : world.creatures) {
            Creature& c = *entry;
            if (!isDriven(c))
                continue;
            c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kAiStep);
            // A creature that joined the world since the decisions has no state yet; findState
            // leaves it alone until the next pass.
            if (CreatureAIState* state = findState(c.id))
                applyMovement(c, *state);
        }
    }

    // The states of creatures that are gone are forgotten.
    std::vector<int64_t> gone;
    {
        TimedLock main(world.mainMutex(), lastPassTimes.mainLockNs, lastPassTimes.longestMainHoldNs);
        // Ids are gathered first and erased afterwards, since erasing inside this loop would
        // invalidate its iterator. The erasing needs no main lock because the states belong to the
        // AI thread.
        for (const auto& [id, state] : states) {
            const Creature* c = world.getCreature(id);
            if (!c || (world.replica && c != world.localPlayer))
                gone.push_back(id);
        }
    }
    for (int64_t id : gone)
        states.erase(id);

    lastPassTimes.passNs = nanosecondsSince(passStart);
}

// Writes the state's wish to the creature, then uses the object it was sent to once that is near
// enough. The climbing action is taken back only if it is still the current one, so another action
// is not cut short.
void CreatureAI::applyMovement(Creature& c, CreatureAIState& state)
{
    c.entity.acceleration = state.movement;
    if (state.gapAhead)
        c.entity.action = actionClimbing;
    else if (c.entity.action == actionClimbing)
        c.entity.action = actionIdle;
    // Three times -1 stands for no target object.
    if (state.targetObject.index == -1 && state.targetObject.zoneX == -1 && state.targetObject.zoneY == -1)
        return;
    const ZoneObject* object = world.getZoneObject(state.targetObject);
    if (!object)
        return;
    const quoral::Vector3f d = fixedToVector(fixedPositionDifference(object->position, c.entity.position));
    // Compares squares: an offset of (3, 4, 0) gives exactly 25 and still counts as too far.
    if (d.lengthSquared() >= 25.0f)
        return;
    useObject(c, state.targetObject);
    // Stopping and clearing the target makes the request go out once, not in each later pass.
    c.entity.acceleration = state.movement = {0.0f, 0.0f, 0.0f};
    state.targetObject = {-1, -1, -1};
}

// Tries the behaviours in order of precedence. The early returns also skip the doors and the lamp
// at the end.
void CreatureAI::think(Creature& c, int32_t elapsedMs)
{
    CreatureAIState& state = current ? *current : stateOf(c);
    EntityData& e = c.entity;

    if (e.appearance.flags & appearance_flag::kGhost)
        return;

    // This class makes no decisions: it only starts action 102 afresh whenever the current action
    // has run its time.
    if (e.classId == 153) {
        if (e.actionTime > static_cast<float>(c.actionDuration())) {
            e.action = 102;
            e.actionTime = 0.0f;
        }
        return;
    }

    if (!isSmallOrObject(c)) {
        const Creature* carrier = c.carrierId() != 0 ? world.getCreature(c.carrierId()) : nullptr;
        if (carrier && carrier->entity.health > 0.0f && !(carrier->entity.stunTimer > 0.0f)
            && (carrier->entity.race == 262 || carrier->entity.race == 263 || carrier->entity.race == 270)) {
            e.action = actionSeatedOnLink;
            c.linkId() = carrier->id;
            return;
        }
    }

    // Comes before the kHeld return below, so that a held creature still records wasHeld and its
    // release can be recognised later.
    if (e.kind == creature_kind::kCharacter && (e.appearance.flags & appearance_flag::kNamedCharacter))
        noticePlayers(c, state);

    if (c.stateFlags() & ai_state_flag::kHeld)
        return;

    const bool mirrored = (c.aiFlags & ai_flag::kMirrorCarrier) && mirrorLeader(c, state, elapsedMs);
    if (!mirrored) {
        if (!isSmallOrObject(c)) {
            if ((c.aiFlags & ai_flag::kSupportCarrier) && supportLeader(c, state, elapsedMs))
                return;
            if (!fight(c, state, elapsedMs)) {
                // With kFollowCarrier set, the result of followCarrier is ignored: the creature
                // does not turn to players, follow a group or wander even if it declines.
                if (c.aiFlags & ai_flag::kFollowCarrier)
                    followCarrier(c, state, elapsedMs);
                else if (!turnToPlayer(c) && !followGroup(c, state, elapsedMs))
                    wander(c, state, elapsedMs);
            }
        } else if (c.aiFlags & ai_flag::kAttachToHostile) {
            attachToHostile(c, state);
        }
    }

    openDoors(c);

    // The lamp hours span midnight, hence "or": 23:00 is 82800000 and passes the second test,
    // 03:00 is 10800000 and passes the first.
    const bool lampHours = world.worldState.timeOfDay < lampOffBeforeMs
                           || world.worldState.timeOfDay >= lampOnFromMs;
    if (e.action != actionSleep && lampHours && raceCategory(e.race) == kHumanoidCategory)
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() | ai_state_flag::kLampLit);
    else
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kLampLit);
}

// Greets when a player comes into view, not for as long as one stays there.
void CreatureAI::noticePlayers(Creature& c, CreatureAIState& state)
{
    const uint32_t now = clock();
    const bool held = (c.stateFlags() & ai_state_flag::kHeld) != 0;
    // Forgetting the last sighting lets a creature that was just released greet a player who was
    // in view all along.
    if (!held && state.wasHeld) {
        state.sawPlayer = 0;
        state.lastNoticeTime = 0;
    }
    const uint8_t sawBefore = state.sawPlayer;
    state.sawPlayer = 0;
    for (const auto& entry : world.creatures) {
        const Creature& other = *entry;
        if (other.entity.kind == creature_kind::kPlayer && world.canSeeCreature(c, other, noticeRange)) {
            state.sawPlayer = 1;
            break;
        }
    }
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x1000 is 0x1100, or 4352
    // ms, which is over the limit.
    if (state.sawPlayer && !sawBefore && now - state.lastNoticeTime > noticeRepeatMs) {
        world.worldUpdate.greetings.push_back(c.id);
        state.lastNoticeTime = now;
    }
    state.wasHeld = held;
}

// Asks to use the closed doors that touch the creature's box while it is accelerating. The box is
// widened by fixedOne on each horizontal side, so a door is reached before the body meets it; the
// height is not widened.
void CreatureAI::openDoors(Creature& c)
{
    const EntityData& e = c.entity;
    const Vec3f& a = e.acceleration;
    if ((a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f) || !(e.physicsFlags & 0x4000))
        return;
    const Vec3f& size = c.bodySize();
    const int64_t halfW = fixedFromFloat(size[0] * 0.5f) + fixedOne;
    const int64_t halfD = fixedFromFloat(size[1] * 0.5f) + fixedOne;
    const int64_t halfH = fixedFromFloat(size[2] * 0.5f);
    const WorldPosition& p = e.position;
    const int64_t cx0 = p.x - halfW, cx1 = p.x + halfW;
    const int64_t cy0 = p.y - halfD, cy1 = p.y + halfD;
    const int64_t cz0 = p.z - halfH, cz1 = p.z + halfH;
    for (int32_t zx = fixedToZone(cx0); zx <= fixedToZone(cx1); ++zx) {
        for (int32_t zy = fixedToZone(cy0); zy <= fixedToZone(cy1); ++zy) {
            const Zone* zone = world.findZone(zx, zy);
            if (!zone)
                continue;
            for (size_t i = 0; i < zone->objects.size(); ++i) {
                const ZoneObject& o = zone->objects[i];
                if (!isClosedDoor(o))
                    continue;
                quoral::Vector3f s = objectSize(o);
                // An odd orientation is a quarter turn, which exchanges width and depth.
                if (o.orientation & 1)
                    std::swap(s.x, s.y);
                const int64_t ow = fixedFromFloat(s.x * 0.5f);
                const int64_t od = fixedFromFloat(s.y * 0.5f);
                const int64_t oh = fixedFromFloat(s.z);
                const WorldPosition& q = o.position;
                // The object's position is the middle of its base, so its box runs from q.z
                // upwards but to both sides in x and y. Touching the low faces counts as a hit,
                // touching the high faces does not.
                const bool misses = cx1 < q.x - ow || cx0 >= q.x + ow || cy1 < q.y - od
                                    || cy0 >= q.y + od || cz1 < q.z || cz0 >= q.z + oh;
                if (!misses)
                    useObject(c, {zx, zy, static_cast<int32_t>(i)});
            }
        }
    }
}

// Answers true for as long as a suitable player is near, even while an action is still running,
// which keeps think from following a group or wandering.
bool CreatureAI::turnToPlayer(Creature& c)
{
    EntityData& e = c.entity;
    if (c.stateFlags() & (ai_state_flag::kHeld | ai_state_flag::kPassesWalls))
        return false;
    const Creature* nearest = nullptr;
    // Starts at 10 blocks squared and shrinks with each player accepted, so the sight test is made
    // only for players nearer than the best so far.
    float nearestSq = 100.0f;
    for (const auto& entry : world.creatures) {
        const Creature& p = *entry;
        if (p.entity.kind != creature_kind::kPlayer || !(p.entity.health > 0.0f))
            continue;
        const Vec3f d = blocksBetween(e.position, p.entity.position);
        const float sq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (sq < nearestSq && world.canSeeCreature(c, p, noticeRange)) {
            nearest = &p;
            nearestSq = sq;
        }
    }
    if (!nearest)
        return false;
    if (e.action == actionSit || e.action == actionSleep)
        return false;
    const EntityData& pe = nearest->entity;
    // A player in the middle of assassinating this very creature does not make it turn round.
    if (pe.action == actionAssassinate && pe.actionTime < static_cast<float>(nearest->actionDuration())
        && nearest->linkId() == c.id)
        return false;
    if (e.actionTime > static_cast<float>(c.actionDuration())) {
        int action = 1;
        // A character greets about one time in three, and not straight after greeting or
        // attending.
        if (e.kind == creature_kind::kCharacter && e.action != actionGreet && e.action != actionAttend && zarn::rand() % 3 == 0)
            action = actionGreet;
        e.action = static_cast<uint8_t>(action);
        e.actionTime = 0.0f;
        c.aimVector() = blocksBetween(e.position, pe.position);
        // May be null when called outside a pass. Clearing the movement as well as the path
        // matters because applyMovement would otherwise set the old walk going again.
        if (CreatureAIState* state = current ? current : findState(c.id)) {
            state->movement = {0.0f, 0.0f, 0.0f};
            state->resetPath();
            state->followId = 0;
            state->speed = 0.0f;
        }
    }
    // A greeting keeps following the player with its aim on each call; the other action aims only
    // when it starts.
    if (e.action == actionGreet)
        c.aimVector() = blocksBetween(e.position, pe.position);
    return true;
}

} // namespace zarn
