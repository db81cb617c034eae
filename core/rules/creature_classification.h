#pragma once
#include "core/math/vector.h"

#include <cstdint>

// Questions about races that do not need a creature. The questions about a
// creature itself (may it attack, is it a chest, …) are members of Creature.
namespace zarn {

enum RaceCategory : int {
    kCategoryMonster = 0,
    kCategoryPlant = 1,
    kCategoryObject = 2,
    kCategoryHumanoid = 3,
    kCategoryAnimal = 4,
    kCategoryUndead = 5,
    kCategoryDemon = 6,
    kCategoryPlantCreature = 7,
};

bool isFemaleRace(int32_t race);
bool isRidableRace(int32_t race);
// Every race without a row, above 305 or negative, is a monster.
int raceCategory(int32_t race);
// Players, ordinary characters and pets or companions (kinds 0, 3 and 6),
// which never fight one another.
bool isPeacefulKind(uint8_t kind);
// Added to a rider's position on a mount of this race.
quoral::Vector3f mountSeatOffset(int32_t race);

} // namespace zarn
