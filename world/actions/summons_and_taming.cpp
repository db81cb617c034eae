/*
 * Brings creatures to another's side in two ways: by calling up new ones and by feeding one until
 * it becomes a pet. Both act at the first phase mark of the running action. A summon is tied to
 * its summoner by carrierId and flagSummoned, and the limit on summons is counted from those same
 * two marks. Taming keeps its progress in a status effect on the creature being fed: a feeding
 * reads the last value, adds a step and applies the effect again.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/actions/support_skills.h"

#include "core/random/crt_random.h"
#include "world/actions/action_marks.h"
#include "world/actions/weapon_charge.h"
#include "world/combat/combat_events.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::passed;
using action_marks::reached;

constexpr uint32_t flagSummoned = 0x800;
constexpr int32_t defaultSummonRace = 37;
constexpr int maxSummons = 3;
constexpr uint8_t petFoodType = 21;
// From 0, five feedings reach the full 1.0 (0.2, 0.4, 0.6, 0.8, 1.0), as long as the taming effect
// is still present at the next one.
constexpr float tamingStep = 0.2f;
constexpr float tamingMemoryMs = 5000.0f;

// Health is not looked at, so a summon takes up its place for as long as it is in world.creatures.
int countSummons(const World& world, int64_t summonerId)
{
    int n = 0;
    for (const auto& c : world.creatures)
        if (c->carrierId() == summonerId && (c->entity.appearance.flags & flagSummoned))
            ++n;
    return n;
}

// The summoner itself, or the creature it fought last (mode 2), lends its
// race, gear, looks and class.
void copyLooks(Creature& summoned, const Creature& model)
{
    EntityData& e = summoned.entity;
    e.race = model.entity.race;
    copyEquipmentItems(e.equipment, model.entity.equipment);
    e.appearance = model.entity.appearance;
    e.classId = model.entity.classId;
}

// With several taming effects in the list the last one counts; with none, progress starts at 0.
float lastTamingProgress(const Creature& c)
{
    float progress = 0.0f;
    for (const StatusEffect& effect : c.statusEffects)
        if (effect.type == effectTaming)
            progress = effect.value;
    return progress;
}

} // namespace

void updateSummoning(World& world, Creature& c, float dt)
{
    if (!reached(c.entity.actionTime, dt, static_cast<float>(c.actionFirstPhase())))
        return;
    if (countSummons(world, c.id) >= maxSummons)
        return;
    const int64_t id = world.newCreatureId();
    if (id == 0)
        return;
    auto summoned = std::make_unique<Creature>(id);
    EntityData& e = summoned->entity;
    const uint8_t kind = c.entity.kind;
    e.kind = kind == creature_kind::kHostile || kind == creature_kind::kSmallCreature ? creature_kind::kHostile
                                                                                      : creature_kind::kCompanion;
    e.level = c.entity.level;
    const auto& races = c.summonKinds;
    // An empty list must be caught first, since the remainder by its size would divide by zero.
    const int32_t race = races.empty() ? defaultSummonRace
                                       : races[static_cast<size_t>(zarn::rand()) % races.size()];
    if (c.summonMode == 1) {
        copyLooks(*summoned, c);
    } else if (c.summonMode == 2) {
        const Creature* opponent = world.getCreature(c.lastOpponentId);
        // With no opponent to be found, mode 2 falls back to the summoner's own looks.
        copyLooks(*summoned, opponent ? *opponent : c);
    } else {
        e.race = race;
        e.faction = c.entity.faction;
        const bool team = kind == creature_kind::kSmallCreature || (c.entity.appearance.flags & appearance_flag::kTeam);
        summoned->setAppearanceForType(nullptr, team);
        summoned->generateEquipment();
    }
    // These flags come after the looks are set, because copyLooks replaces the whole appearance: a
    // copied boss flag must go, and flagSummoned must be there for countSummons.
    e.appearance.flags &= ~appearance_flag::kBoss;
    e.appearance.flags |= flagSummoned;
    e.level = c.entity.level;
    e.health = summoned->maxHitPoints();
    e.position = c.entity.position;
    summoned->homePosition() = c.entity.position;
    e.faction = c.entity.faction;
    summoned->aiFlags = c.entity.action == actionSummon ? 176 : 4096;
    summoned->carrierId() = c.id;
    world.addCreature(std::move(summoned));
}

void updateBeingTamed(World& world, Creature& c, float dt)
{
    if (!passed(c.entity.actionTime, dt, static_cast<float>(c.actionFirstPhase())))
        return;
    const Creature* tamer = world.getCreature(c.lastOpponentId);
    if (!tamer)
        return;
    const Item& food = tamer->entity.itemInUse;
    // The food has to match the creature's race; anything else ends the step without progress or
    // sound.
    if (food.type != petFoodType || food.subtype != c.entity.race)
        return;
    const int64_t tamerId = tamer->id;
    queueSound(world.worldUpdate, c.entity.position, soundDrink, 0.9f + randomUpTo(0.2f), 0);
    float progress = lastTamingProgress(c) + tamingStep;
    countLandedStrike(c);
    if (progress >= 1.0f) {
        const int64_t newId = world.newCreatureId();
        if (newId != 0) {
            progress = 1.0f;
            // Its zone must not bring it back under the old id.
            world.worldState.deadCreatures.insert(c.id);
            // The old id is needed up to here, so it is changed only afterwards. The entry is
            // erased only if it points to this creature, which leaves another one under the same
            // id alone.
            if (world.getCreature(c.id) == &c)
                world.creaturesById.erase(c.id);
            c.id = newId;
            world.creaturesById[newId] = &c;
            c.entity.kind = creature_kind::kPeaceful;
            c.entity.appearance = Appearance();
            world.bindPet(tamerId, c);
        }
    }
    // On the step that completes the taming, c.id is already the new id, so the record goes out
    // under that one.
    HitRecord record = healthRecord(c.id, *tamer, progress);
    record.position = c.entity.position;
    record.kind = hit_kind::taming;
    world.worldUpdate.hits.push_back(record);
    StatusEffect effect;
    effect.type = effectTaming;
    effect.value = progress;
    effect.time = tamingMemoryMs;
    effect.sourceId = c.carrierId();
    world.applyStatusEffect(c, effect, true);
}

} // namespace zarn
