#pragma once
#include "core/math/world_position.h"
#include "core/records/appearance.h"
#include "world/ai/column_copies.h"
#include "world/zone_object_ref.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace zarn {

class World;
class Creature;
template <typename ZoneMutex, typename EditMutex>
class BlockReading;
using BlockReadGuard = BlockReading<std::recursive_mutex, std::mutex>;

// AI flag word bits (Creature::aiFlags).
namespace ai_flag {
inline constexpr int32_t kStayHome = 0x2;
inline constexpr int32_t kIdleStand = 0x4;
inline constexpr int32_t kIdleSit = 0x8;
inline constexpr int32_t kIdleRoam = 0x10;
inline constexpr int32_t kUseSeats = 0x20;
inline constexpr int32_t kFollowCarrier = 0x80;
inline constexpr int32_t kIdleAction130 = 0x100;
inline constexpr int32_t kAttachToHostile = 0x200;
inline constexpr int32_t kMirrorCarrier = 0x400;
inline constexpr int32_t kRoamSpawnPoints = 0x1000;
inline constexpr int32_t kSupportCarrier = 0x4000;
} // namespace ai_flag

// State flag bits the AI reads or writes (Creature::stateFlags).
namespace ai_state_flag {
inline constexpr uint32_t kLampLit = 0x1;
inline constexpr uint32_t kHeld = 0x2;
inline constexpr uint32_t kPassesWalls = 0x10;
inline constexpr uint32_t kRunning = 0x40;
inline constexpr uint32_t kAiStep = 0x80;
inline constexpr uint32_t kDrivenPlayer = 0x200;
} // namespace ai_state_flag

struct BlockPos {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    friend constexpr bool operator==(const BlockPos&, const BlockPos&) = default;
    friend constexpr auto operator<=>(const BlockPos&, const BlockPos&) = default;
};

struct BlockPosHash {
    size_t operator()(const BlockPos& b) const
    {
        uint64_t h = static_cast<uint32_t>(b.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(b.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(b.z);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// One reached block of a search. The start node is its own parent and the
// only node whose total is not g + h.
struct PathNode {
    int32_t g = 0;
    int32_t h = 0;
    int32_t f = 0;
    int32_t parentX = 0;
    int32_t parentY = 0;
    int32_t parentZ = 0;
    BlockPos parent() const { return {parentX, parentY, parentZ}; }
};
static_assert(sizeof(PathNode) == 24);

// What the AI keeps of one driven creature between passes. Touched by the
// AI thread alone; the copies of the creature are taken under the main lock.
struct CreatureAIState {
    int32_t idleTimer = 0;
    int32_t chaseTimer = 0;
    int32_t giveUpCooldown = 0;
    uint8_t sawPlayer = 0;
    uint8_t wasHeld = 0;
    uint32_t lastNoticeTime = 0; // millisecond clock
    int32_t skillCooldown = 10000;
    Vec3f movement{0.0f, 0.0f, 0.0f};
    uint8_t followOffset = 0;
    uint8_t gapAhead = 0;
    uint8_t hasEffect19 = 0;
    int32_t searchBudget = 50;
    float speed = 0.0f;
    uint32_t stateFlags = 0;
    WorldPosition position{};
    Vec3f size{1.0f, 1.0f, 1.0f}; // width, depth, height in blocks

    // The path search. The open set is a min-heap of (f, block) with stale
    // entries skipped when popped: a node's total only ever falls, so an
    // entry is current exactly when its f is the node's and the node is
    // still open. Ties on f go to the smaller block (x, then y, then z).
    struct NodeEntry {
        PathNode node;
        bool open = false;
    };
    struct OpenEntry {
        int32_t f;
        BlockPos block;
        friend bool operator>(const OpenEntry& a, const OpenEntry& b)
        {
            if (a.f != b.f)
                return a.f > b.f;
            return a.block > b.block;
        }
    };
    std::unordered_map<BlockPos, NodeEntry, BlockPosHash> nodes;
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>> openHeap;
    size_t openCount = 0;
    bool hasBest = false;
    BlockPos best{};
    WorldPosition start{};
    WorldPosition goal{};
    float arriveDistance = 0.0f;
    int64_t followId = 0;
    std::deque<BlockPos> path; // start block at the front, best node at the back

    ZoneObjectRef targetObject{-1, -1, -1};

    void resetPath();
    void addPathNode(int32_t x, int32_t y, int32_t z, const PathNode& node);
    const PathNode* findPathNode(int32_t x, int32_t y, int32_t z) const;
    bool isPathNodeOpen(int32_t x, int32_t y, int32_t z) const;
    bool hasPendingSearch() const { return openCount > 0; }
};

// The host-side brain of one world's creatures. One pass (update) decides
// for every driven creature under the main lock, advances path searches
// with only the zone lock, then writes the movement back under the main
// lock. Only one thread runs passes.
class CreatureAI {
public:
    explicit CreatureAI(World& world);

    void update(int32_t elapsedMs);
    void think(Creature& c, int32_t elapsedMs);
    bool turnToPlayer(Creature& c);

    // Path search.
    void startPathSearch(CreatureAIState& state);
    bool stepPathSearch(CreatureAIState& state);
    void rebuildPath(CreatureAIState& state);
    void requestPathToCreature(CreatureAIState& state, const Creature& target, float extra,
                               bool offset, bool matchSpeed);
    // The path work of one state in a pass: a straight walk or a bounded
    // search, ending in the state's movement. Takes the locks it needs.
    void runPathWork(CreatureAIState& state);

    // Walkability. Sizes are width, depth, height in blocks. Within a pass
    // they read the pass's column copies; called from elsewhere they read
    // the world, and the caller holds the main lock, or the zone lock and the
    // world's block-edit lock (as for stepPathSearch).
    bool probeWalk(const Vec3f& size, const WorldPosition& from, const WorldPosition& to,
                   float arriveDistance, bool passThrough, uint32_t stateFlags);
    bool canReach(const WorldPosition& from, const WorldPosition& to, float maxDistance);
    float walkRay(const WorldPosition& origin, const Vec3f& direction, float maxDistance,
                  bool passObjects15);

    // The behaviours the decision chooses between; each answers whether it
    // took charge of the creature this pass.
    bool fight(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool followCarrier(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool followGroup(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool wander(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool mirrorLeader(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool supportLeader(Creature& c, CreatureAIState& state, int32_t elapsedMs);
    bool attachToHostile(Creature& c, CreatureAIState& state);

    // Whether the creature takes part in passes.
    bool isDriven(const Creature& c) const;
    CreatureAIState* findState(int64_t id);
    const std::map<int64_t, CreatureAIState>& allStates() const { return states; }

    // The millisecond clock the notice rule reads; tests put their own.
    std::function<uint32_t()> clock;

    // How long the last pass held each lock, nanoseconds: summed over its
    // holds and the longest single hold; how long the pass took; and how
    // many columns (and their blocks) it copied. Zone-lock holds are timed
    // only while measureZoneLock is set: reading the clock costs about as
    // much as the shortest of them.
    struct PassTimes {
        int64_t mainLockNs = 0;
        int64_t zoneLockNs = 0;
        int64_t longestMainHoldNs = 0;
        int64_t longestZoneHoldNs = 0;
        int64_t passNs = 0;
        int64_t columnsCopied = 0;
        int64_t blocksCopied = 0;
    };
    PassTimes lastPassTimes;
    bool measureZoneLock = false;
    // Whether a pass's path work reads copies of the columns it needs (the
    // zone lock held only while copying) rather than the world in place
    // (the zone lock held for each creature's whole path work). Both decide
    // alike; reading in place is kept to show it and to measure the copies.
    bool copyColumns = true;
    // Drops the column copies kept from earlier passes (to measure a pass
    // that finds none).
    void forgetColumnCopies() { copies_.forget(); }

private:
    CreatureAIState& stateOf(const Creature& c);
    void noticePlayers(Creature& c, CreatureAIState& state);
    void openDoors(Creature& c);
    // Queues the creature's request to use a zone object.
    void useObject(Creature& c, const ZoneObjectRef& object);
    void applyMovement(Creature& c, CreatureAIState& state);
    bool rightSidePoint(const Creature& t, WorldPosition& out) const;
    void settleGoal(WorldPosition& goal, const Vec3f& size) const;
    void walkPath(CreatureAIState& state, bool inWater);
    // How near a follower keeps to its leader (blocks): it stops inside
    // `stop` and runs beyond `run`; `offset` walks to the leader's right.
    struct FollowDistances {
        float stop;
        float run;
        bool offset;
    };
    bool followLeader(Creature& c, CreatureAIState& state, const Creature& f, int32_t elapsedMs,
                      const FollowDistances& d);
    // A path search from the creature's feet to a spot within 5 blocks of goal.
    void searchPathTo(Creature& c, CreatureAIState& state, const WorldPosition& goal);
    // Sends the creature to sit on one of the free seats.
    void takeSeat(Creature& c, CreatureAIState& state, const std::vector<ZoneObjectRef>& seats);
    // The fight once a target is chosen (fight.cpp).
    bool engage(Creature& c, CreatureAIState& state, Creature& t, float elapsed);
    void tame(Creature& c, Creature& t);
    void castSpell(Creature& c, const Creature& t, Vec3f& o, float r, float elapsed);
    void closeFight(Creature& c, const Creature& t, const Vec3f& o, float r);
    // Takes the zone lock and the block-edit lock into `guard` for a batch
    // of reads of the world in place.
    void holdBlocks(std::optional<BlockReadGuard>& guard);
    // Where the path work reads blocks: the pass's copies while a pass makes
    // them, else the world in place.
    ColumnView columnAt(int32_t x, int32_t y);
    Block blockAt(int32_t x, int32_t y, int32_t z);
    bool zoneLoaded(int32_t zoneX, int32_t zoneY);

    World& world;
    std::map<int64_t, CreatureAIState> states; // by creature id
    CreatureAIState* current = nullptr; // the state of the creature think runs for
    ColumnCopies copies_;
};

// H: the doubled octile distance with 10 a level.
int32_t pathHeuristic(const BlockPos& n, const BlockPos& goal);

} // namespace zarn
