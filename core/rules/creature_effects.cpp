/*
 * Keeps a creature's own records: status effects, threat, bags, known places and the two ways of
 * resetting it. addStatusEffect overwrites a matching entry or lets entryToRenew pick one to give
 * up, and only otherwise lets the list grow. Readers such as threatTarget look effects up through
 * findStatusEffect, which takes the first entry of a type. The item queries walk the bags and
 * compare with Item::equals, and the place queries answer no for a creature without a player
 * record. resetState starts a creature afresh, while clearCombatState keeps its level, gear and
 * bags.
 */
#include "core/records/creature.h"
#include "core/rules/status_effect_types.h"

#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/rules/status_effect_bounds.h"

#include <algorithm>
#include <list>
#include <map>
#include <utility>

namespace zarn {
namespace {

// Effects of these types replace an earlier one from the same source
// instead of stacking.
bool replacesBySource(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 6: case 7: case 9: case 10: case 11:
        return true;
    default:
        return false;
    }
}

bool inSet(const std::set<CellPair>& set, int32_t x, int32_t y) { return set.count({x, y}) != 0; }

// Type and source together name a pile; value and time play no part, so entries of one pile may
// differ in both.
bool sameKind(const StatusEffect& a, const StatusEffect& b) { return a.type == b.type && a.sourceId == b.sourceId; }

// The entry a new stacking effect must take the place of, or null when it
// may be added: the soonest-ending of its own pile when that pile is full;
// with the whole list full, the soonest-ending of the largest pile.
StatusEffect* entryToRenew(std::list<StatusEffect>& list, const StatusEffect& effect)
{
    StatusEffect* soonest = nullptr;
    size_t pile = 0;
    for (StatusEffect& existing : list) {
        if (!sameKind(existing, effect))
            continue;
        ++pile;
        if (!soonest || existing.time < soonest->time)
            soonest = &existing;
    }
    // The pile limit is tested before the list limit, so a source that has filled its pile gives
    // up one of its own entries even when the whole list is full too.
    if (pile >= status_effect_bounds::mostOfOneKind)
        return soonest;
    if (list.size() < status_effect_bounds::mostInAll)
        return nullptr;
    std::map<std::pair<uint8_t, int64_t>, size_t> piles;
    for (const StatusEffect& existing : list)
        ++piles[{existing.type, existing.sourceId}];
    StatusEffect* chosen = nullptr;
    size_t largest = 0;
    for (StatusEffect& existing : list) {
        const size_t size = piles[{existing.type, existing.sourceId}];
        // At the first entry chosen is still null, but a pile size of at least 1 beats largest at
        // 0, so the time comparison is not reached. With piles of 3 and 5 the entry comes from the
        // pile of 5.
        if (size > largest || (size == largest && existing.time < chosen->time)) {
            chosen = &existing;
            largest = size;
        }
    }
    return chosen;
}

} // namespace

StatusEffect* Creature::findStatusEffect(int type)
{
    for (StatusEffect& effect : statusEffects)
        if (effect.type == type)
            return &effect;
    return nullptr;
}

const StatusEffect* Creature::findStatusEffect(int type) const
{
    return const_cast<Creature*>(this)->findStatusEffect(type);
}

void Creature::addStatusEffect(const StatusEffect& effect, bool replace)
{
    if (replace || replacesBySource(effect.type)) {
        // The match is overwritten where it stands, so its place in the list, which decides what
        // findStatusEffect returns, stays the same. Without a match the effect goes on to the
        // limits below.
        for (StatusEffect& existing : statusEffects) {
            if (existing.type == effect.type && existing.sourceId == effect.sourceId) {
                existing.type = effect.type;
                existing.value = effect.value;
                existing.time = effect.time;
                existing.sourceId = effect.sourceId;
                return;
            }
        }
    }
    // A pile at its figure, or a full list, renews an entry instead of
    // growing (status_effect_bounds.h): effects received from peers may
    // come 64 a tick for minutes.
    if (StatusEffect* renewed = entryToRenew(statusEffects, effect)) {
        *renewed = effect;
        return;
    }
    statusEffects.push_back(effect);
}

int64_t Creature::threatTarget() const
{
    // A taunt overrides the threat table altogether: its source is the target even without a
    // threat entry.
    if (const StatusEffect* taunt = findStatusEffect(effectTaunted))
        return taunt->sourceId;
    // Id 0 stands for no target, so an entry with that id is skipped and 0 comes back when nothing
    // qualifies. An amount of exactly 0 still qualifies. With ids 5 and 9 both at 2.0 the result
    // is 9.
    int64_t target = 0;
    float highest = 0.0f;
    for (const auto& [id, amount] : threat) {
        if (id == 0 || amount < 0.0f)
            continue;
        // Ascending keys: ties go to the later, larger id.
        if (target == 0 || amount >= highest) {
            target = id;
            highest = amount;
        }
    }
    return target;
}

bool Creature::hasItems(const Item& item, int32_t n) const
{
    int64_t held = 0;
    for (const ItemBag& bag : inventory.bags)
        for (const ItemStack& stack : bag)
            if (stack.item.equals(item))
                held += stack.count;
    return held >= n;
}

void Creature::removeItems(const Item& item, int32_t n)
{
    // Takes what there is when fewer than n are held, so a caller that needs all or nothing asks
    // hasItems first. With n = 4, stacks of 3 and 5 become an empty one and one of 4; the emptied
    // stack keeps its place in the bag.
    for (ItemBag& bag : inventory.bags) {
        for (ItemStack& stack : bag) {
            if (n <= 0)
                return;
            if (stack.count <= 0 || !stack.item.equals(item))
                continue;
            int32_t taken = std::min(stack.count, n);
            stack.count -= taken;
            n -= taken;
            if (stack.count == 0)
                stack.item.clear();
        }
    }
}

bool Creature::canCarryMore(const Item& item) const
{
    const int type = item.type;
    if (type != 1 && type != 11 && type != 21 && type != 24)
        return true;
    int64_t c = 0;
    for (const ItemBag& bag : inventory.bags)
        for (const ItemStack& stack : bag)
            if (stack.item.equals(item))
                c += stack.count;
    if (inventory.heldStack.item.equals(item))
        c += inventory.heldStack.count;

    // The narrow limits come before the general one of 50: five of type 1, subtype 12 are the most
    // allowed, while five of type 1, subtype 1 leave room for 45 more.
    if ((type == 21 || type == 24) && c >= 1)
        return false;
    if (type == 1 && (item.subtype == 12 || item.subtype == 14) && c >= 5)
        return false;
    if (type == 11 && item.subtype >= 39 && item.subtype <= 41 && c >= 10)
        return false;
    return c < 50;
}

bool Creature::hasRegionItem(int32_t subtype) const
{
    if (subtype == 4)
        return true;
    Item tool;
    tool.type = 24;
    tool.subtype = subtype;
    tool.cellX = entity.currentLand[0];
    tool.cellY = entity.currentLand[1];
    for (const ItemBag& bag : inventory.bags)
        for (const ItemStack& stack : bag)
            if (stack.count > 0 && stack.item.equals(tool))
                return true;
    return false;
}

float Creature::voidStoneCount() const
{
    // Only bag 1 is searched, and it does not exist once resetState has cleared the bags. A
    // stack's count is not multiplied in.
    if (inventory.bags.size() < 2)
        return 0.0f;
    float count = 0.0f;
    for (const ItemStack& stack : inventory.bags[1])
        if (stack.count > 0)
            count += isVoidStone(stack.item);
    return count;
}

bool Creature::knowsItem(const Item& item) const
{
    if (!player)
        return false;
    return std::any_of(player->items.begin(), player->items.end(),
                       [&](const Item& known) { return known.equals(item); });
}

bool Creature::isTravelDestination(int32_t x, int32_t y) const
{
    return player && inSet(player->travelDestinations, x, y);
}

bool Creature::isPlaceKnown(int32_t x, int32_t y) const
{
    return player && (inSet(player->revealedPlaces, x, y) || inSet(player->missionPlacesA, x, y));
}

bool Creature::isPlaceCleared(int32_t x, int32_t y) const
{
    return player && (inSet(player->missionPlacesA, x, y) || inSet(player->missionPlacesB, x, y));
}

bool Creature::isPlaceCompleted(int32_t x, int32_t y) const
{
    return player && inSet(player->missionPlacesB, x, y);
}

int32_t Creature::regionCoinCount() const
{
    if (!player)
        return 0;
    auto it = player->regionCoins.find({entity.currentLand[0], entity.currentLand[1]});
    return it == player->regionCoins.end() ? 0 : it->second;
}

void EntityData::reset()
{
    // kind, race and currentLand are not touched and outlive a reset. Not everything goes to zero:
    // level and valueB start at 1, valueC at 10, and stunTimer at the same -3000 that
    // clearCombatState uses.
    velocity = {};
    acceleration = {};
    pushVelocity = {};
    action = actionIdle;
    actionTime = 0.0f;
    weaponCharge = 0;
    actionValue = 0.0f;
    actionVariant = 0;
    stunTimer = -3000.0f;
    timerB = timerC = timerD = timerE = 0.0f;
    level = 1;
    experience = 0;
    classId = 0;
    specialization = 0;
    chargeValue = 0.0f;
    vectorA = {};
    vectorB = {};
    blockPower = 0.0f;
    mana = 0.0f;
    stealth = 0.0f;
    valueA = 0.0f;
    valueB = 1.0f;
    valueC = 10.0f;
    byteA = 0;
    byteB = 0;
    linkedCreatureId = 0;
    focusCreatureId = 0;
    cellMark = {-1, -1};
    startCell = {-1, -1};
    appearance = Appearance();
    clearEquipment(equipment);
    std::fill(std::begin(name), std::end(name), '\0');
    ownerKey = 0;
    faction = 0;
    valueE = 0;
    valueF = 0;
}

void Creature::resetState()
{
    // The bags themselves are removed, not just their contents, so code that indexes a bag has to
    // check how many there are.
    entity.reset();
    conditionValue = 0.0f;
    valueId = 0;
    stamina = 1.0f;
    petId = 0;
    petValue = 0;
    petCounter = 0;
    valueIdB = 0;
    interactions.clear();
    values[3] = 0;
    cooldowns.clear();
    threat.clear();
    mapD.clear();
    consumedMana = 0.0f;
    valueIdC = 0;
    byteD = 0;
    valueIdD = 0;
    valueG = 0;
    valueIdE = 0;
    texts.clear();
    valueI = 0;
    inventory.bags.clear();
    statusEffects.clear();
}

void Creature::clearCombatState()
{
    // Repeats part of resetState by hand, so a new field that both should clear has to be added in
    // both. Experience, class, equipment, petId, interactions and texts are left alone.
    entity.velocity = {};
    entity.acceleration = {};
    entity.pushVelocity = {};
    entity.action = actionIdle;
    entity.actionTime = 0.0f;
    entity.weaponCharge = 0;
    entity.actionValue = 0.0f;
    entity.stunTimer = -3000.0f;
    entity.timerB = 0.0f;
    entity.timerE = 0.0f;
    entity.actionVariant = 0;
    entity.mana = 0.0f;
    entity.vectorA = {};
    entity.vectorB = {};
    entity.valueB = 1.0f;
    stamina = 1.0f;
    threat.clear();
    mapD.clear();
    cooldowns.clear();
    consumedMana = 0.0f;
    statusEffects.clear();
    conditionValue = 0.0f;
    valueId = 0;
    petValue = 0;
    petCounter = 0;
    valueIdB = 0;
    values[3] = 0;
    valueIdC = 0;
    byteD = 0;
}

} // namespace zarn
