#pragma once

#include "voxel_grid.h"

#include <cstdint>
#include <string>

namespace model_pack {

// How a creature is built: which proportions its parts take.
enum class BodyPlan : uint8_t { Person, Giant, FourLegs, Bird, Insect, Sprout, Aquatic, Bones };

// What a head or body shows beyond its plan.
enum Feature : uint32_t {
    PointedEars = 1u << 0,
    BigEars = 1u << 1,
    Snout = 1u << 2,
    Horns = 1u << 3,
    Beak = 1u << 4,
    Tusks = 1u << 5,
    Trunk = 1u << 6,
    Mane = 1u << 7,
    Beard = 1u << 8,
    OneEye = 1u << 9,
    Antennae = 1u << 10,
    Stripes = 1u << 11,
    Spots = 1u << 12,
    GlowEyes = 1u << 13,
    Hood = 1u << 14,
    Hat = 1u << 15,
    Leaves = 1u << 16,
    Shell = 1u << 17,
    WideMouth = 1u << 18,
    LongNeck = 1u << 19,
    Helmet = 1u << 20,
    Crown = 1u << 21,
    Fins = 1u << 22,
};

struct CreatureKind {
    const char* key;
    BodyPlan plan;
    Colour skin;   // head, hands and the bulk of the body
    Colour second; // clothes, belly, hooves
    Colour accent; // eyes, horns, trim
    uint32_t features;
};

// The kind a creature word names ("dark-troll", "lion"), by the longest
// matching key; an unknown creature gets a person of colours from its name.
CreatureKind creatureKindOf(const std::string& creatureKey);

} // namespace model_pack
