#include "render/frame/zone_creatures_shown.h"

#include "core/records/creature.h"
#include "lands/zone_creature.h"
#include "world/world.h"
#include "world/zone.h"

#include <cstdlib>

namespace gfx {

namespace {

// Records keep most creatures at the spot of ground they stand on, while a
// live creature's position is the middle of its body: one whose body would
// be in the ground there stands up on it, as the first movement step would
// put it.
zarn::WorldPosition standingPosition(const zarn::World& world, const zarn::ZoneCreature& record)
{
    const zarn::Vec3f& size = record.appearance.scale;
    zarn::WorldPosition p = record.position;
    if (world.boxHitsSolidBlocks(p, size))
        p.z = zarn::fixedAddFloat(p.z, size[2] * 0.5f + 0.01f);
    return p;
}

zarn::Creature* liveCreatureOf(const zarn::World& world, const zarn::ZoneCreature& record)
{
    auto* c = new zarn::Creature(record.id);
    zarn::EntityData& e = c->entity;
    e.position = standingPosition(world, record);
    e.rotation[2] = record.yaw;
    e.kind = uint8_t(record.kind);
    e.race = record.race;
    e.level = record.level;
    e.faction = uint8_t(record.faction);
    e.classId = record.creatureClass;
    e.specialization = record.specialisation;
    e.linkedCreatureId = record.linkedCreatureId;
    e.appearance = record.appearance;
    zarn::setEntityName(e.name, record.name);
    zarn::copyEquipmentItems(e.equipment, record.equipment);
    e.action = record.initialAction;
    e.health = c->maxHitPoints();
    c->displayPosition = e.position;
    c->displayRotation = e.rotation;
    return c;
}

} // namespace

int32_t showZoneCreatures(zarn::World& world, const zarn::WorldPosition& centre, int32_t zoneRadius)
{
    const int32_t zx = zarn::fixedToZone(centre.x), zy = zarn::fixedToZone(centre.y);
    int32_t added = 0;
    for (int32_t x = zx - zoneRadius; x <= zx + zoneRadius; ++x)
        for (int32_t y = zy - zoneRadius; y <= zy + zoneRadius; ++y) {
            const zarn::Zone* zone = world.findZone(x, y);
            if (!zone)
                continue;
            for (const auto& [id, record] : zone->creatures)
                if (record && !world.getCreature(id)) {
                    world.addCreature(liveCreatureOf(world, *record));
                    ++added;
                }
        }
    return added;
}

} // namespace gfx
