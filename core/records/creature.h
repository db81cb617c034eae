#pragma once
#include "core/records/creature_player_record.h"
#include "core/records/entity_data.h"
#include "core/records/interaction.h"
#include "core/records/inventory.h"
#include "core/records/item.h"
#include "core/records/status_effect.h"
#include "core/math/world_position.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zarn {

class CreatureDrawer;

// Every living thing of the world: players, characters, monsters, pets and
// the objects that behave like creatures. `entity` is what the network sends;
// the rest is kept by each process for itself.
class Creature {
public:
    explicit Creature(int64_t id);
    virtual ~Creature();
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // Status effects, inventory queries, progress and resets.
    StatusEffect* findStatusEffect(int type);
    const StatusEffect* findStatusEffect(int type) const;
    void addStatusEffect(const StatusEffect& effect, bool replace);
    int64_t threatTarget() const;
    bool hasItems(const Item& item, int32_t n) const;
    void removeItems(const Item& item, int32_t n);
    bool canCarryMore(const Item& item) const;
    bool hasRegionItem(int32_t subtype) const;
    float voidStoneCount() const;
    bool knowsItem(const Item& item) const;
    bool isTravelDestination(int32_t x, int32_t y) const;
    bool isPlaceKnown(int32_t x, int32_t y) const;
    bool isPlaceCleared(int32_t x, int32_t y) const;
    bool isPlaceCompleted(int32_t x, int32_t y) const;
    int32_t regionCoinCount() const;
    // Stats, recomputed on every call from equipment, class, looks, effects
    // and inventory (creature_stats.cpp).
    std::vector<Item> wieldedWeapons() const;
    std::vector<Item> actionWeapons() const;
    float weaponPower() const;
    float maxHitPoints() const;
    float attackPower(bool allWielded) const;
    float spellPower(bool allWielded) const;
    float armor() const;
    float resistance() const;
    // Against no target (null) the creature's own chance.
    float criticalChance(const Creature* target, bool magic) const;
    float armorDefence() const;
    float resistanceDefence() const;
    float haste() const;
    // The haste it would have with a full weapon charge and swiftness on:
    // the fastest its actions can run with what it wears and is.
    float mostHaste() const;
    int weaponChargeLimit() const;
    float regeneration() const;
    float manaGeneration() const;
    float climbingSpeed() const;
    float swimmingSpeed() const;
    float divingSkill() const;
    float ridingSpeed() const;
    float hangGlidingSpeed() const;
    float sailingSpeed() const;
    float lightRadius() const;
    int skillLevel(int actionId) const;
    void recountArtifacts();
    int totalExperience() const;

    // Action timing and choice (creature_actions.cpp). An id below 0 means
    // the current action.
    int actionFirstPhase(int id = -1) const;
    int actionSecondPhase(int id = -1) const;
    int actionRecoveryPhase(int id = -1) const;
    int actionDuration() const;
    int skillCooldown(int id) const;
    float actionDamageFactor(int id) const;
    float actionKnockback(int id) const;
    float manaCost(int id) const;
    float staminaCost(int id) const;
    int impactStunTime() const;
    int ultimateSkillAction() const;
    int attackAction(bool forced) const;
    int specialAttackAction(bool forced) const;
    bool canStartAction(int id) const;
    bool startAttack(bool forced);
    bool startSpecialAttack(bool forced);
    bool rollWeaponChance(float p) const;

    // Selecting, loading or respawning a character: the entity reset and
    // the local state cleared; the inventory is left without bags.
    void resetState();
    // Reviving in place: equipment, inventory, level, health and position stay.
    void clearCombatState();

    int64_t id;
    EntityData entity;
    std::list<StatusEffect> statusEffects;
    float easedValue = 0.0f;     // eased toward a target by the world tick
    float conditionValue = 0.0f; // eased back toward 0 by the conditions update
    int64_t valueId = 0;
    float stamina = 1.0f;
    // The pet meter, 0 … 1: the tick raises it back toward 1 while the
    // creature's pet is wet. Saved with a character.
    float savedValueA = 1.0f;
    float savedValueB = 0.0f; // saved
    std::map<int64_t, float> mapA;
    std::map<int64_t, float> mapB;
    int64_t petId = 0;
    int64_t petValue = 0;
    int32_t petCounter = 0;
    Inventory inventory;
    std::list<Interaction> interactions;
    std::map<int64_t, int64_t> mapC;
    int64_t valueIdB = 0;
    WorldPosition displayPosition{};
    int32_t values[4] = {0, 0, 0, 0};
    int32_t skillClimbing = 0;
    int32_t skillSwimming = 0;
    int32_t skillDiving = 0;
    int32_t skillRiding = 0;
    int32_t skillGliding = 0;
    int32_t skillSailing = 0;
    int32_t skillLighting = 0;
    std::map<int32_t, float> cooldowns; // action id → milliseconds
    std::map<int64_t, float> threat;    // creature id → threat
    std::map<int64_t, float> mapD; // hits landed on each creature (hitCounts)
    float consumedMana = 0.0f;
    uint8_t byteC = 0;
    int64_t valueIdC = 0;
    uint8_t byteD = 0;
    int64_t valueIdD = 0;
    int32_t valueG = 0;
    int32_t aiFlags = 0;
    std::vector<int32_t> specialActions; // action ids the behaviour picks from
    int32_t summonMode = 1;
    std::vector<int32_t> summonKinds; // race ids
    std::set<int64_t> followers;
    int64_t valueIdE = 0;
    std::vector<std::string> texts;
    CreatureDrawer* drawer = nullptr; // null when nothing draws (headless)
    std::unique_ptr<PlayerRecord> player; // only player characters have one
    float valueH = 200.0f;
    uint8_t byteE = 0;
    int32_t valueI = 0;
    Item itemB;
    std::list<int64_t> listB;

    // What the world's fighting rules remember of a creature. The hit flash
    // (0 … 1) fades in the conditions step; the hit and evade sets gather
    // the creatures the current action struck and those that evaded it.
    float& hitFlash() { return conditionValue; }
    // From the creature to the point it aims at, in blocks.
    Vec3f& aimVector() { return entity.vectorA; }
    const Vec3f& aimVector() const { return entity.vectorA; }
    std::map<int64_t, float>& hitCounts() { return mapD; }

    // The networked fields that movement and its neighbours read, by what
    // they mean. Timers are milliseconds counted down by the conditions step.
    uint16_t& stateFlags() { return entity.actionVariant; }
    uint16_t stateFlags() const { return entity.actionVariant; }
    float& dodgeTimer() { return entity.timerA; }
    float dodgeTimer() const { return entity.timerA; }
    float& knockBackTimer() { return entity.timerB; }
    float knockBackTimer() const { return entity.timerB; }
    float& slowTimer() { return entity.timerC; }
    float slowTimer() const { return entity.timerC; }
    float& hasteTimer() { return entity.timerD; }
    float hasteTimer() const { return entity.timerD; }
    // Written by each movement step and sent with the state, so that peers
    // move and light the creature as its own process does.
    float& groundSpeedFactor() { return entity.valueB; }
    float groundSpeedFactor() const { return entity.valueB; }
    float& currentLightRadius() { return entity.valueC; }
    float currentLightRadius() const { return entity.valueC; }
    // The creature this one is bound to (a pet's owner, a summoner; in
    // action 128 the carried creature), and the one it sits on, holds or
    // stalks.
    int64_t& carrierId() { return entity.linkedCreatureId; }
    int64_t carrierId() const { return entity.linkedCreatureId; }
    int64_t& linkId() { return entity.focusCreatureId; }
    int64_t linkId() const { return entity.focusCreatureId; }
    // Width (x), depth (y) and height (z) of the body, blocks.
    const Vec3f& bodySize() const { return entity.appearance.scale; }
    // Where a creature of a zone's record belongs and what its rules track:
    // the place it spawned, the 16-block cell of it and the region whose
    // place it serves ((2,147,483,647, 2,147,483,647) none); its progress
    // (a gate's open state, a rewarding character's 255 once rewarded, an
    // arena master's wave); the faction name's race and realm seed; the
    // creatures spawned with it.
    WorldPosition& homePosition() { return entity.targetPosition; }
    const WorldPosition& homePosition() const { return entity.targetPosition; }
    std::array<int32_t, 2>& homeCell() { return entity.startCell; }
    std::array<int32_t, 2>& homeRegion() { return entity.cellMark; }
    const std::array<int32_t, 2>& homeRegion() const { return entity.cellMark; }
    uint8_t& progress() { return entity.byteA; }
    uint8_t progress() const { return entity.byteA; }
    int32_t& factionNameRace() { return entity.valueE; }
    int64_t& realmSeed() { return entity.valueF; }
    std::set<int64_t>& groupIds() { return followers; }
    // A player's platform identity: ground items and loot name it as their
    // owner.
    int64_t& accountId() { return entity.ownerKey; }
    int64_t accountId() const { return entity.ownerKey; }
    int64_t lastOpponentId = 0;
    // What movement carries from one step to the next (blocks, ms): the
    // height a fall began at, how long the glider has been aloft, the wall
    // pressed against, and how far the last steps lifted the creature
    // (positive after a step up, negative after a step down, 0.75 while
    // sunk in lava or swamp; the drawing lowers the body by it).
    float fallStartHeight = 0.0f;
    float glideTime = 0.0f;
    Vec3f wallNormal{};
    float stepOffset = 0.0f;
    // The walk cycle the drawing swings the legs by: the phase grows with
    // the distance walked (radians, a step every π), the weight (0 … 1, the
    // drawing's walk amplitude) says how strongly the walk shows.
    float walkPhase = 0.0f;
    float walkWeight = 0.0f;
    float airborneTime = 0.0f; // ms since the feet last touched anything
    // What is drawn: the position and angles (pitch, roll, yaw in degrees,
    // as in entity.rotation) eased toward the simulated ones while the
    // interpolation marker is positive (a state received from a peer), and
    // the aim eased toward the aim vector.
    Vec3f displayRotation{};
    Vec3f smoothedAim{};
    float interpolationMarker = 0.0f;
    std::set<int64_t> hitSet;
    std::set<int64_t> evadeSet;

    // What the creature AI keeps on the creature: the player whose bait it
    // is taking, how long a leap stays in the air (ms) and the point it
    // aims a spell at.
    int64_t baitGiverId = 0;
    float leapTime = 0.0f;
    WorldPosition aimPoint{};

    // A scripted flight to a place the whistle found: where it ends, and the
    // point of its curve the creature was last sent toward.
    WorldPosition travelTarget{};
    WorldPosition pathPoint{};
    // A flight to a flight point: where it began, and its end in whole
    // blocks (x, y).
    WorldPosition& flightStart() { return entity.targetPosition; }
    const WorldPosition& flightStart() const { return entity.targetPosition; }
    std::array<int32_t, 2>& flightDestination() { return entity.cellMark; }
    const std::array<int32_t, 2>& flightDestination() const { return entity.cellMark; }
    // A player's memory of its pet: the pet slot's item and the networked
    // float after the stealth value, both as they were at the end of the
    // last step; a change of either refreshes the pet.
    Item& rememberedPetItem() { return itemB; }
    float rememberedPetValue = 0.0f;

    // The action code's names for members the record keeps under generic
    // names. The weapon charge counter counts landed strikes in a row, and
    // falls to 0 when none landed for a while.
    float& timeSinceLandedStrike() { return entity.actionValue; }
    float timeSinceLandedStrike() const { return entity.actionValue; }
    // Built up while a charged action is held (0 … 1, never above mana).
    float& charge() { return entity.chargeValue; }
    // How strongly the current action strikes, drawn from mana or charge
    // at its start (an intercept stores it for the strike it turns into).
    // It is the mana the action consumed, which the length of some actions
    // follows.
    float& actionPower() { return consumedMana; }
    float actionPower() const { return consumedMana; }
    // Every strike of the current action is critical.
    uint8_t& sureCritical() { return byteC; }
    // The current strike has struck a hostile creature.
    uint8_t& strikeHitFlag() { return byteD; }
    uint8_t strikeHitFlag() const { return byteD; }
    // The weapon charge counter when the current strike (or strike period)
    // began.
    int32_t& strikeStartCharge() { return valueG; }

    // Fighting (creature_classification.cpp).
    bool mayAttack(const Creature& other) const;
    bool isHostileTo(const Creature& other) const;
    bool isTargetableKind() const;
    bool dealsMagicDamage() const;
    bool attacksAtRange() const;
    bool wieldsTwoHandedWeapon() const;
    bool isBlocking() const;
    bool canUseItem(const Item& item) const;
    int isBoss() const;
    int isGreaterBoss() const;
    int teamFlag() const;

    // Objects and races.
    bool isChest() const;
    bool isCage() const;
    bool isGate() const;
    bool isLever() const;
    bool isNotOreDeposit() const;
    bool isSolidObstacle() const;
    bool canBePickedUp() const;
    bool hasPhysicsFlag12() const;
    bool isGliding() const;

    // Looks from the race and, for a player, the look record (race_appearance.cpp).
    void setAppearanceForType(const PlayerRecord* look, bool team);

    // Gear, class, special actions and summons (equipment_generation.cpp).
    void generateEquipment();

    // Body geometry: range in blocks, centre in fixed point.
    float interactionRange() const;
    WorldPosition bodyCentre() const;
};

} // namespace zarn
