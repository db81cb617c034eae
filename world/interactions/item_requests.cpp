/*
 * Carries out the requests that use, pick up or throw an item, play the harp or call the pet. A
 * request that does not fit the world, by its item, index or distance, ends without effect. The
 * handlers do not take the used or thrown item from the user: for peers admitPeerRequest has done
 * so before they run. Sounds and pickup records leave through worldUpdate.
 */
#include "core/rules/sound_slots.h"
#include "world/interactions/interaction_handlers.h"

#include "world/interactions/request_helpers.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn::interactions {
namespace {

constexpr int32_t bombRace = 144;
constexpr uint32_t bombLook = 0x14000;
constexpr int32_t harpGateRace = 246;
constexpr uint32_t portcullisKind = 16;
constexpr uint8_t groundKeepsItem = 0x2;

bool isIngredient37(const Item& item) { return item.type == 11 && item.subtype == 37; }

} // namespace

bool isBomb(const Item& item) { return item.type == 1 && item.subtype == 9; }
bool isHarp(const Item& item) { return item.type == 24 && item.subtype == 5; }

void useItem(World& world, Creature& user, const Interaction& request)
{
    if (!isBomb(request.item))
        return;
    // An id of 0 means that none was given, and no bomb is placed.
    const int64_t id = world.newCreatureId();
    if (id == 0)
        return;
    auto bomb = std::make_unique<Creature>(id);
    EntityData& e = bomb->entity;
    e.position = user.entity.position;
    e.race = bombRace;
    e.health = bomb->maxHitPoints();
    e.kind = creature_kind::kSmallCreature;
    e.appearance.flags |= bombLook;
    bomb->setAppearanceForType(nullptr, false);
    world.addCreature(std::move(bomb));
}

// The harp opens the gates around and lowers the portcullises near.
void useTool(World& world, Creature& user, const Interaction& request)
{
    if (!isHarp(request.item))
        return;
    const WorldPosition& at = user.entity.position;
    for (const auto& held : world.creatures) {
        Creature& gate = *held;
        // The distance is squared, so 400 is 20 blocks. Gates whose progress is no longer 0 are
        // skipped, so playing again does not restart them.
        if (gate.entity.race == harpGateRace && gate.progress() == 0
            && squaredBlocksApart(gate.entity.position, at) <= 400.0f) {
            gate.progress() = 1;
            queueSound(world.worldUpdate, at, soundHarp2, 1.0f);
        }
    }
    // The zones searched cover 20 blocks each way, more than the 8 blocks (64 squared) within
    // which a portcullis answers, so one just across a zone border is still found.
    const int64_t reach = 20 * fixedOne;
    const int32_t zx0 = fixedToZone(at.x - reach), zx1 = fixedToZone(at.x + reach);
    const int32_t zy0 = fixedToZone(at.y - reach), zy1 = fixedToZone(at.y + reach);
    for (int32_t zx = zx0; zx <= zx1; ++zx) {
        for (int32_t zy = zy0; zy <= zy1; ++zy) {
            Zone* zone = world.findZone(zx, zy);
            if (!zone)
                continue;
            for (ZoneObject& object : zone->objects) {
                if (object.kind != portcullisKind || object.openState == 0
                    || squaredBlocksApart(object.position, at) >= 64.0f)
                    continue;
                world.setObjectOpen(object, false);
                world.markObjectsChanged(*zone);
                queueSound(world.worldUpdate, at, soundHarp2, 1.0f);
            }
        }
    }
}

void pickUp(World& world, Creature& user, const Interaction& request)
{
    Zone* zone = world.findZone(request.zoneX, request.zoneY);
    if (!zone || request.index < 0 || static_cast<size_t>(request.index) >= zone->groundItems.size())
        return;
    GroundItem& ground = zone->groundItems[static_cast<size_t>(request.index)];
    // The slot may hold something other than what was asked for, so the item is compared as well
    // as the distance, at most 4 blocks.
    if (squaredBlocksApart(ground.position, user.entity.position) > 16.0f || !ground.item.equals(request.item))
        return;
    // The pitch runs from 1.0 to 1.1; a draw of 16384 gives about 1.05.
    const float pitch = 1.0f + static_cast<float>(rand()) * 0.1f / 32767.0f;
    if (isIngredient37(ground.item))
        queueSound(world.worldUpdate, user.entity.position, soundWaterSplashHit, pitch * 2.0f);
    else
        queueSound(world.worldUpdate, user.entity.position, soundPickup, pitch);
    ItemPickup record;
    record.creatureId = user.id;
    record.item = ground.item;
    record.amount = static_cast<uint16_t>(ground.amount);
    record.position = ground.position;
    record.flags = ground.groundFlag;
    // The record has to be filled before the slot is reset below, as it copies the item, amount
    // and position from it.
    world.worldUpdate.itemPickups.push_back(record);
    // With this bit set the pickup is recorded but the item stays on the ground.
    if (ground.groundFlag & groundKeepsItem)
        return;
    world.changedItemZones.insert(zone);
    // The slot is blanked, not erased, because requests name ground items by index and erasing
    // would shift those behind it.
    ground = GroundItem{};
    ground.amount = -1;
}

void throwItem(World& world, Creature& user, const Interaction& request)
{
    // Separate statements fix the order of the draws, which C++ leaves open between function
    // arguments: the first moves y, the second x. A draw of 0 gives -1 block, 32767 gives +1.
    const float b = static_cast<float>(rand());
    const float a = static_cast<float>(rand());
    const WorldPosition at = movedBy(user.entity.position, 2.0f * a / 32767.0f - 1.0f, 2.0f * b / 32767.0f - 1.0f);
    world.dropItem(request.item, at, 0.0f, 1.0f, 1, &user, 0);
    queueSound(world.worldUpdate, user.entity.position, soundDrop, 1.0f);
}

void callPet(World& world, Creature& user)
{
    if (Creature* pet = world.getCreature(user.petId)) {
        pet->threat.clear();
        // A pet more than 200 blocks away (40,000 squared) is put at its owner's position.
        if (squaredBlocksApart(pet->entity.position, user.entity.position) > 40000.0f)
            pet->entity.position = user.entity.position;
    }
    // The user's own fight is forgotten too, even when there is no pet.
    user.hitCounts().clear();
    user.lastOpponentId = 0;
}

} // namespace zarn::interactions
