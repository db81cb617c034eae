/*
 * Holds the numbers behind the choice of an item's model slot as constant arrays, so a new or
 * moved model mostly means editing a row here. A caller fetches a table as a span, scans it from
 * the top and takes the first row that fits, which makes row order matter wherever two rows could
 * match. Weapon and armour rows carry cells that say whether look and rarity are added to the
 * base; the range rows derive their slot from subtype and modifier. What happens when no row fits
 * is decided by the caller, except for armour, whose fallback is a row of its own.
 */
#include "render/models/item_model_tables.h"

namespace zarn::item_models {

namespace {

using enum SlotCell::Adds;

// A VariantStep weapon takes a block of slots: eleven looks of five rarity steps make 55, and the
// bracelet's six looks make 30. Many blocks lie end to end, such as the sword's 1106 to 1160
// followed by the dagger from 1161, so an extra look or step would run into the next model. An axe
// with modifier 13 and rarity 2 has look 13 mod 11 = 2, which adds 10, and step 2, giving 2002 +
// 10 + 2 = 2014. Fixed rows ignore both values.
constexpr WeaponRow weapons[] = {
    {0, {1106, VariantStep}},  // sword
    {1, {2002, VariantStep}},  // axe
    {2, {792, VariantStep}},   // mace
    {3, {1161, VariantStep}},  // dagger
    {4, {1216, VariantStep}},  // fist
    {5, {2112, VariantStep}},  // longsword
    {6, {859, VariantStep}},   // bow
    {7, {914, VariantStep}},   // crossbow
    {8, {969, VariantStep}},   // boomerang
    {9, {1025, Fixed}},        // arrow
    {10, {617, VariantStep}},  // staff
    {11, {672, VariantStep}},  // wand
    {12, {757, VariantStep}},  // bracelet (six looks)
    {13, {1271, VariantStep}}, // shield
    {14, {1024, Fixed}},       // arrows
    {15, {2057, VariantStep}}, // greatsword
    {16, {2170, VariantStep}}, // greataxe
    {17, {2229, VariantStep}}, // greatmace
    {18, {3195, Fixed}},
    {19, {2284, Fixed}},
    {20, {1029, Fixed}},       // torch
    {21, {3620, Fixed}},
};

// Materials with a weapon model of their own, which replaces the whole slot.
constexpr WeaponMaterialRow weaponMaterials[] = {
    {0, 5, {2292, Fixed}},        // sword, obsidian
    {0, 7, {2305, Fixed}},        // sword, bone
    {1, 5, {2293, Fixed}},        // axe, obsidian
    {1, 7, {2307, Fixed}},        // axe, bone
    {2, 2, {847, Step}},          // mace, wood
    {2, 7, {2306, Fixed}},        // mace, bone
    {5, 5, {2169, Fixed}},        // longsword, obsidian
    {10, 4, {2408, Fixed}},       // staff, steel
    {10, 5, {787, Step}},         // staff, obsidian
    {10, 44, {858, Fixed}},       // staff, druid
    {12, 11, {727, VariantStep}}, // bracelet, gold
    {13, 2, {1326, Step}},        // shield, wood
    {15, 5, {2168, Fixed}},       // greatsword, obsidian
    {15, 7, {2167, Fixed}},       // greatsword, bone
    {16, 5, {2226, Fixed}},       // greataxe, obsidian
    {16, 7, {2225, Fixed}},       // greataxe, bone
    {16, 19, {2227, Fixed}},      // greataxe, saurian
    {17, 2, {2228, Fixed}},       // greatmace, wood
    {17, 5, {2286, Fixed}},       // greatmace, obsidian
    {17, 7, {2285, Fixed}},       // greatmace, bone
};

// Chest armour, gloves, boots, shoulder armour. Clothing's chest armour
// depends on the subtype and is decided by the rule itself.
constexpr ArmourRow armour[] = {
    {1, {1331, VariantStep}, {1381, VariantStep}, {1406, VariantStep}, {1356, VariantStep}}, // iron
    {4, {2388, Step}, {2403, Step}, {2398, Step}, {2393, Step}},                             // steel
    {5, {2287, Fixed}, {2290, Fixed}, {2289, Fixed}, {2288, Fixed}},                         // obsidian
    {6, {1436, Fixed}, {18, Fixed}, {616, Fixed}, {1356, VariantStep}},                      // clothing
    {7, {2300, Fixed}, {2303, Fixed}, {2302, Fixed}, {2301, Fixed}},                         // bone
    {11, {2295, Fixed}, {2298, Fixed}, {2297, Fixed}, {2296, Fixed}},                        // gold
    {19, {1431, Fixed}, {1433, Fixed}, {1434, Fixed}, {1432, Fixed}},                        // saurian
    {20, {3235, Fixed}, {3234, Fixed}, {3236, Fixed}, {3238, Fixed}},                        // parrot
    {21, {3241, Fixed}, {3240, Fixed}, {3242, Fixed}, {3244, Fixed}},                        // mammoth
    {23, {3226, Fixed}, {3228, Fixed}, {3227, Fixed}, {3225, Fixed}},                        // ice
    {24, {853, Fixed}, {855, Fixed}, {856, Fixed}, {854, Fixed}},                            // light
    {26, {1901, VariantStep}, {1976, VariantStep}, {1951, VariantStep}, {1926, VariantStep}}, // silk
    {27, {1591, VariantStep}, {1666, VariantStep}, {1641, VariantStep}, {1616, VariantStep}}, // linen
    {28, {1691, VariantStep}, {1766, VariantStep}, {1741, VariantStep}, {1716, VariantStep}}, // cotton
    {29, {2308, Step}, {2323, Step}, {2318, Step}, {2313, Step}},                            // bronze
    {30, {2328, Step}, {2343, Step}, {2338, Step}, {2333, Step}},                            // calico
    {31, {2348, Step}, {2363, Step}, {2358, Step}, {2353, Step}},                            // felt
    {32, {2368, Step}, {2383, Step}, {2378, Step}, {2373, Step}},                            // flannel
    {33, {2409, Step}, {2424, Step}, {2419, Step}, {2414, Step}},                            // mail
    {34, {2429, Step}, {2444, Step}, {2439, Step}, {2434, Step}},                            // rivet
    {35, {2449, Step}, {2464, Step}, {2459, Step}, {2454, Step}},                            // filament
    {36, {2469, Step}, {2484, Step}, {2479, Step}, {2474, Step}},                            // spike
    {37, {2489, Step}, {2504, Step}, {2499, Step}, {2494, Step}},                            // fiber
    {38, {2509, Step}, {2524, Step}, {2519, Step}, {2514, Step}},                            // scale
    {39, {2529, Step}, {2544, Step}, {2539, Step}, {2534, Step}},                            // web
    {40, {2549, Step}, {2564, Step}, {2559, Step}, {2554, Step}},                            // shadow
    {41, {2569, Step}, {2584, Step}, {2579, Step}, {2574, Step}},                            // dark
    {42, {2609, Step}, {2624, Step}, {2619, Step}, {2614, Step}},                            // demon
    {43, {2589, Step}, {2604, Step}, {2599, Step}, {2594, Step}},                            // fire
    {44, {857, Fixed}, {18, Fixed}, {616, Fixed}, {1356, VariantStep}},                      // druid
    // Any other material: the row with material -1.
    {-1, {1331, VariantStep}, {18, Fixed}, {616, Fixed}, {1356, VariantStep}},
};

// Subtype 1, the potion, adds the rarity itself and is decided by the rule.
constexpr SlotRange consumables[] = {
    {0, 0, 1046, 0, 0},
    {2, 2, 1044, 0, 0},
    {3, 3, 1045, 0, 0},
    {4, 4, 3269, 0, 0},
    {7, 7, 2791, 0, 0},
    {8, 8, 3267, 0, 0},
    {9, 9, 3488, 0, 0},
    {10, 10, 3201, 0, 0},
    {11, 11, 3198, 0, 0},
    {13, 13, 3628, 0, 0},
    {14, 14, 3280, 0, 0},
};

// Subtypes 0, 10 and 14 go by material (below).
constexpr SlotRange ingredients[] = {
    {1, 1, 3231, 0, 0},
    {2, 2, 3232, 0, 0},
    {5, 5, 3268, 0, 0},
    {6, 6, 3218, 0, 0},
    {7, 7, 3239, 0, 0},
    {8, 8, 3223, 0, 0},
    {9, 9, 3229, 0, 0},
    {11, 11, 2879, 0, 0},
    {12, 12, 3263, 0, 0},
    {13, 13, 3202, 0, 0},
    {15, 15, 1030, 0, 0},
    {16, 16, 3196, 0, 0},
    {17, 17, 3200, 0, 0},
    {18, 18, 3265, 0, 0},
    {19, 19, 1031, 0, 0},
    {20, 20, 2798, 0, 0},
    {21, 21, 3266, 0, 0},
    {22, 22, 1034, 0, 0},
    {23, 23, 1033, 0, 0},
    {24, 24, 1032, 0, 0},
    {25, 25, 1038, 0, 0},
    {26, 26, 3264, 0, 0},
    {27, 27, 2790, 0, 0},
    {28, 28, 1035, 0, 0},
    {29, 29, 1036, 0, 0},
    {30, 30, 1037, 0, 0},
    {31, 31, 3199, 0, 0},
    {32, 32, 3206, 0, 0},
    {33, 33, 3207, 0, 0},
    {34, 34, 3208, 0, 0},
    {35, 35, 3209, 0, 0},
    {36, 36, 3648, 0, 0},
    {37, 37, 3649, 0, 0},
    {38, 38, 3275, 0, 0},
    {39, 39, 3215, 0, 0},
    {40, 40, 3276, 0, 0},
    {41, 41, 3277, 0, 0},
    {42, 42, 3278, 0, 0},
    {43, 43, 3279, 0, 0},
};

// Subtype 14 of a material without an entry uses 3214; subtypes 0 and 10
// of such a material have no model.
constexpr MaterialSlot ingredientMaterials[] = {
    {0, 1, 3203},    // iron
    {0, 2, 3231},    // wood
    {0, 11, 3205},   // gold
    {0, 12, 3204},   // silver
    {0, 14, 3206},   // emerald
    {0, 15, 3207},   // sapphire
    {0, 16, 3208},   // ruby
    {0, 17, 3209},   // diamond
    {0, 18, 3230},   // sandstone
    {10, 1, 3210},   // iron
    {10, 12, 3211},  // silver
    {10, 11, 3212},  // gold
    {10, 2, 3213},   // wood
    {14, 129, 3216}, // unholy
    {14, 130, 3215}, // ice
    {14, 131, 3217}, // wind
};

// By the creature kind the food tames.
constexpr SlotRange petFoods[] = {
    {19, 19, 1075, 0, 0},
    {22, 22, 1065, 0, 0},
    {23, 23, 1066, 0, 0},
    {25, 25, 1077, 0, 0},
    {26, 26, 1079, 0, 0},
    {27, 27, 1071, 0, 0},
    {30, 30, 1056, 0, 0},
    {33, 33, 1052, 0, 0},
    {34, 34, 1060, 0, 0},
    {35, 35, 1051, 0, 0},
    {36, 36, 1089, 0, 0},
    {37, 37, 1047, 0, 0},
    {38, 38, 1048, 0, 0},
    {39, 39, 1050, 0, 0},
    {40, 40, 1049, 0, 0},
    {50, 50, 1067, 0, 0},
    {53, 53, 1061, 0, 0},
    {55, 55, 1076, 0, 0},
    {56, 56, 1062, 0, 0},
    {57, 57, 1090, 0, 0},
    {58, 58, 1091, 0, 0},
    {59, 59, 1092, 0, 0},
    {60, 60, 1094, 0, 0},
    {61, 61, 1095, 0, 0},
    {62, 62, 1096, 0, 0},
    {63, 63, 1084, 0, 0},
    {64, 64, 1086, 0, 0},
    {65, 65, 1087, 0, 0},
    {66, 66, 1085, 0, 0},
    {67, 67, 1074, 0, 0},
    {74, 74, 1088, 0, 0},
    {75, 75, 1078, 0, 0},
    {86, 86, 1080, 0, 0},
    {87, 87, 1059, 0, 0},
    {88, 88, 1097, 0, 0},
    {89, 89, 1101, 0, 0},
    {90, 90, 1063, 0, 0},
    {91, 91, 1064, 0, 0},
    {92, 92, 1057, 0, 0},
    {93, 93, 1058, 0, 0},
    {98, 98, 1082, 0, 0},
    {99, 99, 1081, 0, 0},
    {102, 102, 3293, 0, 0},
    {103, 103, 1098, 0, 0},
    {104, 104, 1072, 0, 0},
    {105, 105, 1073, 0, 0},
    {106, 106, 1083, 0, 0},
    {151, 151, 1099, 0, 0},
    {156, 156, 1100, 0, 0},
    {170, 170, 1053, 0, 0},
    {192, 192, 1102, 0, 0},
    {193, 193, 1103, 0, 0},
    {200, 200, 1104, 0, 0},
    {201, 201, 1105, 0, 0},
    {210, 210, 1093, 0, 0},
    {293, 293, 1068, 0, 0},
    {294, 294, 1069, 0, 0},
    {295, 295, 1070, 0, 0},
};

// Looks chosen by "modifier & 3" and "& 1" are the modifier mod 4 and mod 2.
constexpr SlotRange questItems[] = {
    {0, 19, 2745, 1, 0},
    {21, 21, 2637, 0, 0},
    {22, 22, 2638, 0, 0},
    {23, 23, 2639, 0, 5},
    {24, 24, 2644, 0, 5},
    {25, 25, 2649, 0, 0},
    {26, 26, 2650, 0, 2},
    {27, 27, 2652, 0, 10},
    {28, 28, 2662, 0, 6},
    {29, 29, 2668, 0, 3},
    {30, 38, 2683, 1, 0},
    {39, 39, 2692, 0, 4},
    {40, 44, 2696, 1, 0},
    {45, 52, 2701, 4, 4},
    {53, 53, 2733, 0, 0},
    {54, 54, 2734, 0, 0},
    {55, 55, 2735, 0, 4},
    {56, 56, 2739, 0, 5},
    {57, 57, 2744, 0, 0},
    {58, 62, 2765, 1, 0},
    {67, 67, 2671, 0, 3},
    {68, 68, 2674, 0, 3},
    {69, 69, 2677, 0, 3},
    {70, 70, 2680, 0, 3},
    {71, 71, 2770, 0, 2},
    {72, 72, 2772, 0, 0},
    {73, 73, 2773, 0, 0},
};

// For items of type 24. Each row covers a single subtype with step 0 and looks 0, so the slot is
// simply the base and the modifier changes nothing: subtype 8 gives 2779 + (8 − 8) × 0 = 2779.
// Some slots are shared with other tables, so replacing such a model changes both items: subtype
// 13 uses the slot of quest item 0, and subtypes 14 to 17 use 2729 to 2732, the four looks of
// quest item 52. A subtype without a row, 0 among them, gets no model.
constexpr SlotRange tools[] = {
    {1, 1, 3489, 0, 0},
    {2, 2, 3490, 0, 0},
    {3, 3, 3492, 0, 0},
    {4, 4, 2774, 0, 0},
    {5, 5, 2775, 0, 0},
    {6, 6, 2776, 0, 0},
    {7, 7, 2777, 0, 0},
    {8, 8, 2779, 0, 0},
    {9, 9, 3202, 0, 0},
    {10, 10, 2780, 0, 0},
    {11, 11, 2781, 0, 0},
    {12, 12, 3651, 0, 0},
    {13, 13, 2745, 0, 0},
    {14, 14, 2729, 0, 0},
    {15, 15, 2730, 0, 0},
    {16, 16, 2731, 0, 0},
    {17, 17, 2732, 0, 0},
    {18, 18, 3491, 0, 0},
};

// For items of type 26. The slots don't rise with the subtype: 5 has 3591, while 6 and 7 have 3589
// and 3590. One range with step 1 therefore can't replace the rows. A subtype outside 1 to 7 falls
// back to 3577, the slot just before the first one here.
constexpr SlotRange type26[] = {
    {1, 1, 3578, 0, 0},
    {2, 2, 3586, 0, 0},
    {3, 3, 3587, 0, 0},
    {4, 4, 3588, 0, 0},
    {5, 5, 3591, 0, 0},
    {6, 6, 3589, 0, 0},
    {7, 7, 3590, 0, 0},
};

// For items of type 28. The slots form two separate runs, 3639 to 3642 for subtypes 0 to 3 and
// 3272 to 3274 for 4 to 6, so subtype 4 doesn't continue from 3642. Other subtypes fall back to
// 2778, which items of type 33 use as well.
constexpr SlotRange elixirs[] = {
    {0, 0, 3639, 0, 0},
    {1, 1, 3640, 0, 0},
    {2, 2, 3641, 0, 0},
    {3, 3, 3642, 0, 0},
    {4, 4, 3272, 0, 0},
    {5, 5, 3273, 0, 0},
    {6, 6, 3274, 0, 0},
};

} // namespace

// The spans returned here and below view arrays that live as long as the program, so a caller may
// keep one. Their length comes from the array, so an added row is found without changing a count.
// A weapon subtype without a row ends up with slot 1106, the sword's first.
std::span<const WeaponRow> weaponRows() { return weapons; }
// Has to be searched before weaponRows(), because a match on subtype and material replaces the
// general row. A wooden shield of rarity 3 gets 1326 + 3 = 1329 whatever its modifier, since its
// cell is Step.
std::span<const WeaponMaterialRow> weaponMaterialRows() { return weaponMaterials; }
// Must keep a row with a negative material: the armour rule falls back to it for an unlisted
// material and uses the result without checking that a row was found.
std::span<const ArmourRow> armourRows() { return armour; }
// Subtypes without a row get slot 1030 from the caller, which is also the slot of ingredient
// subtype 15.
std::span<const SlotRange> consumableSlots() { return consumables; }
// The caller looks these up with modifier 0, so a nonzero `looks` in a row would have no effect.
// Subtypes 3 and 4 have no row and so no model.
std::span<const SlotRange> ingredientSlots() { return ingredients; }
// A row counts only when both subtype and material match. The same material may appear under
// several subtypes with different slots: gold gives 3205 under 0 but 3212 under 10.
std::span<const MaterialSlot> ingredientMaterialSlots() { return ingredientMaterials; }
// Kinds without a row share slot 3200, the one ingredient subtype 17 uses.
std::span<const SlotRange> petFoodSlots() { return petFoods; }
// The one range table whose rows use a step and looks. Subtype 47 with modifier 6 falls in the row
// 45 to 52 and gives 2701 + (47 − 45) × 4 + 6 mod 4 = 2711. There the step equals the number of
// looks, so neighbouring subtypes don't overlap. Subtypes in the gaps, 20 and 63 to 66, get 2636.
std::span<const SlotRange> questItemSlots() { return questItems; }
std::span<const SlotRange> toolSlots() { return tools; }
std::span<const SlotRange> type26Slots() { return type26; }
std::span<const SlotRange> elixirSlots() { return elixirs; }

} // namespace zarn::item_models
