#include "catalogue/model_index_tables.h"

namespace zarn {

namespace {

// First kind, last kind, first slot, one model for all. Unlisted kinds:
// 31, 76–80 and 89.
constexpr IndexRun decorationRuns[] = {
    {0, 14, 3318, false},  // flowers … dark-plant2
    {15, 15, 3377, false}, // underwater-plant
    {16, 16, 3379, false}, // coral
    {17, 17, 3378, false}, // alga
    {18, 29, 3333, false}, // lava-flower … stone2
    {30, 30, 3376, false}, // christmas-tree
    {32, 35, 3345, false}, // tendril … reed
    {36, 56, 3355, false}, // pumpkin-leaves … wall-roses-white
    {57, 61, 3380, false}, // inca-art1 … crest1
    {62, 62, 3386, false}, // wall-skull
    {63, 63, 3385, false}, // castle-chain
    {64, 67, 3390, true},  // torch-yellow
    {68, 71, 3122, false}, // painting01 … painting04
    {72, 75, 3391, false}, // liana … cobwebs2
    {81, 83, 3352, false}, // skull-rotten … moss2
    {84, 84, 3537, false}, // gold-knight-wall-banner
    {85, 88, 3624, false}, // wall-ivy1 … wall-ivy4
    {90, 99, 3395, false}, // street-pennon1 … gate-banner5
};

// Unlisted kinds: 17, 26 and 97.
constexpr IndexRun objectRuns[] = {
    {0, 0, 3405, false},     // goddess2
    {1, 1, 3630, false},     // bird-statue
    {2, 2, 3633, false},     // mourning-statue
    {3, 8, 3406, false},     // door … gate
    {9, 9, 3551, false},     // locked-gate
    {10, 10, 3553, false},   // rune-gate
    {11, 11, 3555, false},   // stone-gate
    {12, 12, 2938, false},   // stone-wall
    {13, 14, 3557, false},   // spiderweb-wall, magic-barrier
    {15, 15, 3634, false},   // grid
    {16, 16, 3552, false},   // golden-gate
    {18, 21, 3412, false},   // spike-trap … chest-base02
    {22, 22, 3415, false},   // chest-base02
    {23, 23, 3419, false},   // chest-top02
    {24, 25, 3423, false},   // table, stone-table
    {27, 27, 3426, false},   // stone-stool
    {28, 28, 3428, false},   // stool
    {29, 29, 3427, false},   // sandstone-stool
    {30, 33, 3429, false},   // bench … bedtable
    {34, 41, 3434, false},   // market-stand1 … shelter
    {42, 42, 3433, false},   // cupboard
    {43, 58, 3442, false},   // desktop … runestone
    {59, 59, 2634, false},   // artifact
    {60, 64, 3458, false},   // flower-box01 … street-light
    {65, 73, 3464, false},   // street-light01 … fence-iron3
    {74, 82, 3186, false},   // flower-vase1 … flower-vase9
    {83, 83, 3497, false},   // campfire
    {84, 84, 3525, false},   // cage-base
    {85, 85, 3527, false},   // cage2-base
    {86, 86, 3529, false},   // cage3-base
    {87, 87, 3531, false},   // cage4-base
    {88, 88, 3533, false},   // cauldron
    {89, 92, 3599, false},   // torture-rack … ceiling-chain
    {93, 96, 3498, false},   // tent … wood-mat
    {98, 99, 3473, false},   // furnace, anvil
    {100, 101, 3478, false}, // spinningwheel, loom
    {102, 104, 3475, false}, // sawbench … customization-bench
    {105, 105, 3514, false}, // hatch
    {106, 106, 3536, false}, // gold-knight-banner
    {107, 111, 3538, false}, // gold-knight-box … horse-trough3
    {112, 115, 3609, false}, // druid-light … druid-chair
    {116, 116, 3197, false}, // big-pumpkin
    {117, 117, 3480, false}, // eagle-seat
    {118, 118, 2814, false}, // pedestal
    {119, 124, 2808, false}, // stone-tablet1 … stone-tablet6
    {125, 125, 2815, false}, // inscribed-tablet
    {126, 126, 3534, false}, // brazier
    {127, 129, 3349, false}, // grave-stone1 … grave-stone3
    {130, 130, 3618, false}, // sarcophagus
    {131, 133, 3543, false}, // wagon1 … witch-wagon
};

constexpr IndexRun object2Runs[] = {
    {84, 84, 3526, false},   // cage-door
    {85, 85, 3528, false},   // cage2-door
    {86, 86, 3530, false},   // cage3-door
    {87, 87, 3532, false},   // cage4-door
    {130, 130, 3619, false}, // sarcophagus-top
};

} // namespace

std::span<const IndexRun> decorationIndexRuns() { return decorationRuns; }
std::span<const IndexRun> objectIndexRuns() { return objectRuns; }
std::span<const IndexRun> objectIndex2Runs() { return object2Runs; }

} // namespace zarn
