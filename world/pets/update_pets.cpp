/*
 * Keeps pets in step with the pet items that players carry. Owner and pet are linked both ways, by
 * the owner's petId and the pet's carrierId, and updatePets repairs, makes or breaks that link.
 * Its first pass goes through the owners and renames, rebuilds or spawns their pets; its second
 * goes through the pets, dismissing those that no longer belong and passing the owner's gear on to
 * the rest. Replicas take part only in finding and clearing links and in the local player's item.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <cstdio>

#include "core/random/crt_random.h"
#include "core/rules/item_rules.h"
#include "world/pets/pet_item.h"

namespace zarn {
namespace {

constexpr uint8_t petKind = creature_kind::kPeaceful;
constexpr int32_t petAiFlags = 128;
// A pet made by taming carries it and outlives its owner's empty pet slot.
constexpr uint32_t flagSummoned = 0x800;
constexpr float longGlideMs = 3000.0f;

bool isPlayer(const Creature& c) { return c.entity.kind == creature_kind::kPlayer; }

bool carriesPetItem(const Creature& c) { return c.entity.equipment[kSlotPet].type == petItemType; }

// While gliding, sailing, or flying by whistle or to a flight point, a
// player gets no new pet.
bool blocksNewPet(const Creature& c)
{
    switch (c.entity.action) {
    case actionGliding: case actionSailing: case actionWhistleFlight: case actionFlightToPoint: case actionMenuPose: return true;
    default: return false;
    }
}

// Health kept in the same proportion to the maximum across a change.
template <typename Change>
void keepHealthShare(Creature& c, Change change)
{
    // The maximum is read before and after the change: 50 of 100 becomes 75 of 150. A former
    // maximum of zero leaves the health alone, since there is no share to keep.
    const float before = c.maxHitPoints();
    change();
    if (before > 0.0f)
        c.entity.health *= c.maxHitPoints() / before;
}

bool isGearType(uint8_t type) { return (type >= 3 && type <= 9) || type == 26; }

} // namespace

void World::bindPet(int64_t ownerId, Creature& creature)
{
    // Seeding with the race makes any draws the next two calls take from this generator start
    // alike for pets of one race. Later draws elsewhere continue from this seed too.
    zarn::srand(static_cast<uint32_t>(creature.entity.race));
    creature.setAppearanceForType(nullptr, false);
    creature.generateEquipment();
    creature.carrierId() = ownerId;
    creature.aiFlags = petAiFlags;
    if (Creature* owner = getCreature(ownerId))
        owner->petId = creature.id;
}

void World::updatePets()
{
    // A world with an empty name skips the owners' pass only; the parts after it still run.
    if (!name().empty()) {
        for (auto& held : creatures) {
            Creature& c = *held;
            // Reached by every non-player and by players without a pet item. A pet still linked to
            // them dies and is unlinked unless it has the taming effect, which keeps both pet and
            // link.
            if (!isPlayer(c) || !carriesPetItem(c)) {
                Creature* pet = getCreature(c.petId);
                if (!pet) {
                    c.petId = 0;
                } else if (!pet->findStatusEffect(effectTaming)) {
                    c.petId = 0;
                    pet->entity.health = 0.0f;
                }
                continue;
            }
            const Item& petItem = c.entity.equipment[kSlotPet];
            // The owner's side of the link is stale, so it is rebuilt from the pet's side: the
            // first creature carried by this owner is taken. This comes before the replica check,
            // so replicas recover the link as well.
            if (!getCreature(c.petId)) {
                c.petId = 0;
                for (const auto& other : creatures) {
                    if (other->carrierId() == c.id) {
                        c.petId = other->id;
                        break;
                    }
                }
            }
            if (replica)
                continue;

            bool refreshed = false;
            if (Creature* pet = getCreature(c.petId)) {
                if (pet->entity.health <= 0.0f)
                    c.hitCounts().clear();
                const Item& remembered = c.rememberedPetItem();
                // Compares with what the previous call stored at the end of this block. A mere
                // rename keeps the pet as it is; only another subtype resets it and builds its
                // looks and equipment anew.
                if (c.rememberedPetValue != c.entity.valueA || !remembered.equals(petItem)) {
                    refreshed = true;
                    const bool newKind = petItem.subtype != remembered.subtype;
                    if (newKind)
                        pet->resetState();
                    pet->entity.race = petItem.subtype;
                    copyPetName(petItem, pet->entity.name);
                    std::printf("changepet\n");
                    std::fflush(stdout);
                    pet->carrierId() = c.id;
                    if (newKind) {
                        pet->entity.appearance = Appearance();
                        bindPet(c.id, *pet);
                    }
                }
                const StatusEffect* bell = c.findStatusEffect(effectSpiritSight);
                // Passed on only while the pet lacks the effect, so it is not applied again on
                // every step.
                if (bell && !pet->findStatusEffect(effectSpiritSight))
                    applyStatusEffect(*pet, *bell, true);
                keepHealthShare(*pet, [&] { pet->entity.level = c.entity.level; });
            }
            // Must come after the comparison above, which would otherwise find no change. It is
            // stored even when no pet can be made now.
            c.rememberedPetItem() = petItem;
            c.rememberedPetValue = c.entity.valueA;
            // With no pet and a blocking action, petId stays 0, so a later call tries again once
            // the action has ended.
            if (refreshed || c.petId != 0 || blocksNewPet(c))
                continue;

            const int64_t id = newCreatureId();
            if (id == 0)
                continue; // no id left below the players' and the zones'
            c.petId = id;
            Creature* pet = addCreature(std::make_unique<Creature>(id));
            pet->resetState();
            EntityData& e = pet->entity;
            pet->carrierId() = c.id;
            e.kind = petKind;
            pet->valueH = c.valueH;
            e.race = petItem.subtype;
            e.position = c.entity.position;
            e.health = pet->maxHitPoints();
            e.faction = c.entity.faction;
            copyPetName(petItem, e.name);
            if (c.entity.appearance.flags & appearance_flag::kBoss)
                e.appearance.flags |= appearance_flag::kBoss;
            bindPet(c.id, *pet);
            std::printf("spawned pet %s\n", c.entity.name);
            std::fflush(stdout);
        }
    }

    if (localPlayer) {
        Item& petItem = localPlayer->entity.equipment[kSlotPet];
        // Done on replicas too, and whatever type of item is in the slot.
        if (petItem.extra < 1)
            petItem.extra = 1;
    }
    if (replica)
        return;

    for (auto& held : creatures) {
        Creature& pet = *held;
        // Creatures without a carrier are nobody's pet, and those with the summoned flag are left
        // out of both dismissal and gear.
        if (pet.carrierId() == 0 || (pet.entity.appearance.flags & flagSummoned))
            continue;
        const Creature* owner = getCreature(pet.carrierId());
        if (!owner || !isPlayer(*owner))
            continue;
        pet.entity.currentLand = owner->entity.currentLand;
        const bool longGlide = owner->isGliding() && owner->glideTime > longGlideMs;
        // The owner's petId decides which pet counts, so a second pet with the same carrier is
        // dismissed. Sailing dismisses at once, gliding only after more than 3000 ms.
        if (owner->petId != pet.id || longGlide || owner->entity.action == actionSailing) {
            pet.resetState();
            pet.entity.health = 0.0f;
            pet.entity.kind = creature_kind::kCharacter;
            pet.entity.actionTime = 5000.0f;
            // Without a carrier the search in the owners' pass cannot link this creature again,
            // and this pass skips it from now on.
            pet.carrierId() = 0;
            continue;
        }
        followOwnersGear(pet, *owner);
    }
}

void World::followOwnersGear(Creature& pet, const Creature& owner)
{
    const auto& theirs = owner.entity.equipment;
    auto& mine = pet.entity.equipment;
    const auto& land = pet.entity.currentLand;
    // Gear can change the maximum health, so all of the copying happens inside the share-keeping
    // wrapper.
    keepHealthShare(pet, [&] {
        for (int slot : {kSlotLeftHand, kSlotRightHand}) {
            if (theirs[slot].type != 0) {
                mine[slot].rarity = theirs[slot].rarity;
                mine[slot].cellX = theirs[slot].cellX;
                mine[slot].cellY = theirs[slot].cellY;
            } else {
                // An empty hand resets only the rarity; the pet's cell stays as it was. The chest
                // below copies the cell even from an empty slot.
                mine[slot].rarity = 0;
            }
        }
        mine[kSlotChest].rarity = theirs[kSlotChest].type != 0 ? theirs[kSlotChest].rarity : 0;
        mine[kSlotChest].cellX = theirs[kSlotChest].cellX;
        mine[kSlotChest].cellY = theirs[kSlotChest].cellY;
        for (int slot : {kSlotLeftHand, kSlotRightHand, kSlotChest}) {
            const Item& item = theirs[slot];
            // Only modifiers that are multiples of the step go on: at rarity 2 the step is 30, so
            // 60 passes and 45 does not. Adding one keeps the divisor above zero at rarity 0.
            const uint32_t step = (static_cast<uint32_t>(item.rarity) + 1u) * 10u;
            if (!isGearType(item.type) || static_cast<uint32_t>(item.modifier) % step != 0)
                continue;
            const auto& ownerLand = owner.entity.currentLand;
            // Replaces the cell copied above with the pet's current land, which updatePets has
            // just set to the owner's. This happens only if the item's rarity in that land equals
            // its own.
            if (rarityInRegion(item, ownerLand[0], ownerLand[1]) == item.rarity) {
                mine[slot].cellX = land[0];
                mine[slot].cellY = land[1];
            }
        }
    });
}

} // namespace zarn
