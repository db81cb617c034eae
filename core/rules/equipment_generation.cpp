/*
 * Fits out a creature by its kind, race, level, flags, faction and class with potions, weapons,
 * armour, special actions and summons. generateEquipment clears the slots and runs a fixed series
 * of steps, in which a fixed outfit or fixed arms take the place of the drawn class weapons and
 * armour, while natural gear and race extras are applied either way. The steps write straight into
 * the creature through EquipmentTarget, and later ones read or overwrite what earlier ones left.
 * They draw from one random sequence, so adding, dropping or moving a draw changes the later
 * results for the same seed.
 */
#include "core/rules/equipment_generation.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/creature_classification.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"

#include <initializer_list>

namespace zarn {
namespace {

constexpr uint8_t kWeapon = 3, kChestType = 4, kGlovesType = 5, kBootsType = 6, kShoulderType = 7,
                  kAmuletType = 8, kRingType = 9;
// Some of these are bases for a draw and need their neighbours: kBow + 0 to 2 gives subtypes 6 to
// 8, kDagger 3 to 5, kGreatsword 15 to 17 and kStaff 10 or 11. Renumbering one would change what
// those draws yield.
constexpr int kSword = 0, kAxe = 1, kMace = 2, kDagger = 3, kFist = 4, kLongsword = 5, kBow = 6,
              kStaff = 10, kWand = 11, kBracelet = 12, kShield = 13, kGreatsword = 15, kGreatmace = 17;

// The slots that take rarity and modifiers, in the order they are drawn.
constexpr int kDrawnSlots[9] = {kSlotRightHand, kSlotLeftHand, kSlotShoulder, kSlotChest, kSlotGloves,
                                kSlotBoots, kSlotAmulet, kSlotRingA, kSlotRingB};
// The first pass takes the two hands the other way round.
constexpr int kFirstPassSlots[9] = {kSlotLeftHand, kSlotRightHand, kSlotShoulder, kSlotChest, kSlotGloves,
                                    kSlotBoots, kSlotAmulet, kSlotRingA, kSlotRingB};

// The inputs of one run together with the creature being changed. The methods are const and can
// still write, since the members of EquipmentTarget refer to the caller's data; a Gear must not
// outlive the call.
struct Gear {
    uint8_t kind;
    int32_t race;
    uint32_t flags;
    uint8_t faction;
    const EquipmentTarget& t;

    Item& slot(int s) const { return t.equipment[s]; }

    void weapon(int s, int subtype, uint8_t material) const
    {
        // Only these three fields are written. Rarity and modifier are filled in by modifiers() at
        // the end.
        Item& item = slot(s);
        item.type = kWeapon;
        item.subtype = subtype;
        item.material = material;
    }

    void piece(int s, uint8_t type, uint8_t material, int subtype = 0) const
    {
        Item& item = slot(s);
        item.type = type;
        item.subtype = subtype;
        item.material = material;
    }

    // Appends without looking for duplicates, and nothing clears the list first, so a second run
    // on the same creature adds its actions again. The same goes for summons.
    void actions(std::initializer_list<int32_t> ids) const
    {
        t.specialActions.insert(t.specialActions.end(), ids);
    }

    void summons(std::initializer_list<int32_t> races) const
    {
        t.summonKinds.insert(t.summonKinds.end(), races);
    }

    bool has(uint32_t bit) const { return (flags & bit) != 0; }
};

void givePotions(const Gear& g)
{
    if (raceCategory(g.race) != kCategoryHumanoid)
        return;
    // Draws of 0 and 1 give nothing, 2 gives one potion and 3 gives two. Races outside the
    // humanoid category return before the draw and so take none from the sequence.
    const int c = zarn::rand() % 4;
    if (c - 1 > 0) {
        Item potion;
        potion.type = 1;
        potion.subtype = 1;
        g.t.inventory.add(potion, c - 1, -1);
    }
}

// Outfits fixed by class byte or race. True when one applied.
bool fixedOutfit(const Gear& g)
{
    // The class byte is asked before the race, so a creature of race 254 with class 138 gets the
    // class's chest piece and not the race's set.
    const uint8_t cls = g.t.classId;
    if (cls == 138) {
        // Subtypes 2 to 6.
        g.piece(kSlotChest, kChestType, 6, 2 + zarn::rand() % 5);
        return true;
    }
    if ((cls >= 128 && cls <= 135) || cls == 139 || cls == 155 || (g.race == 18 && cls == 0)) {
        g.piece(kSlotChest, kChestType, 6);
        return true;
    }
    switch (g.race) {
    case 252:
        g.weapon(kSlotRightHand, kStaff, 4);
        return true;
    case 253:
        g.weapon(kSlotRightHand, kStaff, 44);
        return true;
    case 254:
        g.weapon(kSlotRightHand, kLongsword, 5);
        g.piece(kSlotShoulder, kShoulderType, 5);
        g.piece(kSlotChest, kChestType, 5);
        g.piece(kSlotGloves, kGlovesType, 5);
        g.piece(kSlotBoots, kBootsType, 5);
        return true;
    case 256:
        g.weapon(kSlotRightHand, kGreatsword, 4);
        g.slot(kSlotChest).material = 11; // its type comes with the natural clothing
        g.piece(kSlotGloves, kGlovesType, 11);
        g.piece(kSlotBoots, kBootsType, 11);
        return true;
    case 262:
        g.slot(kSlotChest).material = 4;
        g.slot(kSlotGloves).material = 4;
        g.slot(kSlotBoots).material = 4;
        return true;
    // Nothing is worn, yet true is returned, which keeps the class weapons and armour away from
    // these races.
    case 255:
    case 259:
        return true;
    default:
        return false;
    }
}

bool furtherClassOutfit(const Gear& g)
{
    switch (g.t.classId) {
    case 144:
        // With natural clothing the chest is left to naturalGear.
        if (!g.has(appearance_flag::kNaturalClothing))
            g.piece(kSlotChest, kChestType, 24);
        return true;
    case 143:
        if (!g.has(appearance_flag::kNaturalClothing))
            g.piece(kSlotChest, kChestType, 44);
        g.weapon(kSlotRightHand, kStaff, 2);
        // The draw must stay although its value is replaced, because dropping it would shift the
        // ones that follow.
        g.slot(kSlotRightHand).modifier = zarn::rand(); // replaced with the others later
        return true;
    case 136:
        g.piece(kSlotChest, kChestType, 6, 1);
        g.slot(kSlotRightHand).type = kWeapon;
        g.slot(kSlotRightHand).subtype = 21;
        return true;
    default:
        return false;
    }
}

bool isCaster(int32_t race) { return race == 43 || race == 45 || race == 167 || race == 199 || race == 230; }

// Races that always carry the same arms. True when one applied.
bool fixedArms(const Gear& g)
{
    // True also keeps armourSet from running, so these races get no drawn armour, and their class
    // byte is not drawn either.
    switch (g.race) {
    case 108:
    case 114:
        g.weapon(kSlotRightHand, kGreatmace, 2);
        return true;
    case 110:
        g.weapon(kSlotRightHand, kLongsword, 5);
        return true;
    case 46:
        g.weapon(kSlotRightHand, kGreatmace, 7);
        return true;
    case 115:
        g.actions({actionCyclone, 103});
        g.weapon(kSlotRightHand, kFist, 1);
        g.weapon(kSlotLeftHand, kFist, 1);
        return true;
    case 109:
        g.actions({actionCyclone, 103, 100});
        g.weapon(kSlotRightHand, kMace, 7);
        g.weapon(kSlotLeftHand, kMace, 7);
        return true;
    case 81:
        g.actions({96});
        g.weapon(kSlotRightHand, kBracelet, 11);
        g.weapon(kSlotLeftHand, kBracelet, 11);
        return true;
    case 82:
        g.weapon(kSlotRightHand, kSword, 1);
        g.weapon(kSlotLeftHand, kSword, 1);
        return true;
    default:
        break;
    }
    if (!isCaster(g.race))
        return false;
    // Race 230 gets the summon action with its three kinds first, then goes on to what the casters
    // share.
    if (g.race == 230) {
        g.actions({actionSummon});
        g.t.summonMode = 0;
        g.summons({17, 96, 165});
    }
    g.actions({actionFireMissiles});
    g.t.specialization = g.race == 167 ? 0 : 2;
    g.weapon(kSlotRightHand, kStaff + zarn::rand() % 2, 2);
    g.slot(kSlotLeftHand).clear();
    // classWeapons does not run after this, so the class stays 0 and is not replaced by a drawn
    // one.
    g.t.classId = 0;
    return true;
}

// Three equal chances: a weapon of subtype 15 to 17 with the left hand empty, two weapons of
// subtype 0 to 2 drawn separately, or one such weapon with a shield.
void warriorArms(const Gear& g, uint8_t material)
{
    const int h = zarn::rand() % 3;
    if (h == 0) {
        g.weapon(kSlotRightHand, kGreatsword + zarn::rand() % 3, material);
        g.slot(kSlotLeftHand).clear();
    } else if (h == 1) {
        g.weapon(kSlotRightHand, zarn::rand() % 3, material);
        g.weapon(kSlotLeftHand, zarn::rand() % 3, material);
    } else {
        g.weapon(kSlotRightHand, zarn::rand() % 3, material);
        g.weapon(kSlotLeftHand, kShield, material);
    }
}

void classWeapons(const Gear& g)
{
    // A reference into the creature, so the class chosen here stays with it and is what
    // armourMaterials reads next.
    uint8_t& cls = g.t.classId;
    if (cls == 0)
        cls = static_cast<uint8_t>(zarn::rand() % 4 + 1);
    // Set after the draw, so with class 0 these two races still use up one number. A class given
    // beforehand is overruled as well.
    if (g.race == 97)
        cls = 4;
    else if (g.race == 165)
        cls = 1;
    switch (cls) {
    case 1:
        g.t.specialization = static_cast<uint8_t>(zarn::rand() % 2);
        warriorArms(g, 1);
        break;
    // The same arms as class 1, but the specialization is left as it was and takes no draw.
    case 141:
        warriorArms(g, 1);
        break;
    case 2:
        g.t.specialization = static_cast<uint8_t>(zarn::rand() % 2);
        g.weapon(kSlotRightHand, kBow + zarn::rand() % 3, 2);
        break;
    case 3: {
        g.t.specialization = static_cast<uint8_t>(zarn::rand() % 2);
        const int h = zarn::rand() % 3;
        if (h == 0) {
            g.weapon(kSlotRightHand, kStaff, 2);
        } else if (h == 1) {
            g.weapon(kSlotRightHand, kWand, 2);
        } else {
            g.weapon(kSlotRightHand, kBracelet, 11);
            g.weapon(kSlotLeftHand, kBracelet, 11);
        }
        break;
    }
    case 4: {
        g.t.specialization = static_cast<uint8_t>(zarn::rand() % 2);
        const int subtype = kDagger + zarn::rand() % 3;
        g.weapon(kSlotRightHand, subtype, 1);
        // Daggers and fists come in pairs; a draw of 2 gives a longsword, and the left hand stays
        // empty.
        if (subtype == kDagger || subtype == kFist)
            g.weapon(kSlotLeftHand, subtype, 1);
        break;
    }
    case 142: {
        const int h = zarn::rand() % 4;
        if (h == 0) {
            g.weapon(kSlotRightHand, kGreatsword + zarn::rand() % 3, 5);
            g.slot(kSlotLeftHand).clear();
        } else if (h == 1) {
            g.weapon(kSlotRightHand, zarn::rand() % 2 == 0 ? kAxe : kSword, 5);
            g.weapon(kSlotLeftHand, zarn::rand() % 2 == 0 ? kAxe : kSword, 5);
        } else if (h == 2) {
            g.weapon(kSlotRightHand, kLongsword, 5);
        } else {
            g.weapon(kSlotRightHand, kStaff, 5);
        }
        break;
    }
    // Other class bytes get no weapon here, but armourSet still follows.
    default:
        break;
    }
}

// Only the first count entries of ids are meant to be drawn from; the rest are zero.
struct Materials {
    uint8_t ids[3];
    int count;
};

// The armour materials that go with the right-hand weapon; the Steel Empire
// (faction 6) wears only the last of each set.
Materials armourMaterials(const Gear& g)
{
    // These two classes have one material whatever they carry. Otherwise the right-hand subtype
    // decides, so the weapons must have been chosen before.
    if (g.t.classId == 141)
        return {{11}, 1};
    if (g.t.classId == 142)
        return {{5}, 1};
    const int subtype = g.slot(kSlotRightHand).subtype;
    Materials set;
    if (subtype >= 10 && subtype <= 12)
        set = {{26, 32, 35}, 3};
    else if (subtype >= 6 && subtype <= 8)
        set = {{27, 31, 33}, 3};
    else if (subtype >= 3 && subtype <= 5)
        set = {{28, 30, 34}, 3};
    else
        set = {{1, 29, 4}, 3};
    // With a bow, for instance, faction 6 wears 33 and leaves out 27 and 31.
    if (g.faction == 6)
        return {{set.ids[2]}, 1};
    return set;
}

void armourSet(const Gear& g)
{
    // Natural clothing rules out the jewellery as well as the armour, and no draws are taken.
    if (g.has(appearance_flag::kNaturalClothing))
        return;
    const Materials materials = armourMaterials(g);
    // Each piece draws for itself, so a set can mix its materials. A set of one still takes a draw
    // per piece, which keeps the number of draws the same for each class.
    auto pick = [&] { return materials.ids[zarn::rand() % materials.count]; };
    g.piece(kSlotChest, kChestType, pick());
    g.piece(kSlotShoulder, kShoulderType, pick());
    g.piece(kSlotGloves, kGlovesType, pick());
    g.piece(kSlotBoots, kBootsType, pick());
    auto jewel = [] { return static_cast<uint8_t>(zarn::rand() % 2 == 0 ? 12 : 11); };
    g.piece(kSlotAmulet, kAmuletType, jewel());
    // Ring B draws before ring A; swapping these lines would swap their materials.
    g.piece(kSlotRingB, kRingType, jewel());
    g.piece(kSlotRingA, kRingType, jewel());
}

// Runs after the outfits and overwrites type and subtype but not material, which is how race 256
// keeps chest material 11. If both weapon flags are set the second block wins: subtype 23 on the
// right and nothing on the left.
void naturalGear(const Gear& g)
{
    if (g.has(appearance_flag::kTwoNaturalWeapons)) {
        g.slot(kSlotRightHand).type = kWeapon;
        g.slot(kSlotRightHand).subtype = 22;
        g.slot(kSlotLeftHand).type = kWeapon;
        g.slot(kSlotLeftHand).subtype = 22;
    }
    if (g.has(appearance_flag::kOneNaturalWeapon)) {
        g.slot(kSlotRightHand).type = kWeapon;
        g.slot(kSlotRightHand).subtype = 23;
        g.slot(kSlotLeftHand).clear();
    }
    if (g.has(appearance_flag::kNaturalClothing)) {
        g.slot(kSlotChest).type = kChestType;
        g.slot(kSlotChest).subtype = 1;
    }
}

void spawner(const Gear& g, std::initializer_list<int32_t> races)
{
    g.t.classId = 153;
    g.t.summonMode = 0;
    g.summons(races);
}

// Comes after the weapons and armour were chosen, so a class set here replaces the earlier one
// without changing the gear. Actions add to those from fixedArms: an armed race 109 has 100 and
// 103 twice.
void raceExtras(const Gear& g)
{
    uint8_t& cls = g.t.classId;
    switch (g.race) {
    case 108: case 109: case 114: g.actions({actionSmash, 100, 103}); break;
    case 17: case 94: case 97: g.actions({103}); break;
    case 46: g.actions({actionCyclone}); cls = 148; break;
    case 81: g.actions({actionSummon, actionFireBreath}); break;
    case 82: g.actions({actionCyclone}); break;
    case 21: g.actions({actionHeadButt}); break;
    case 25: case 174: case 215: g.actions({73}); break;
    case 200: case 201: g.actions({75}); break;
    case 69: cls = 145; g.actions({130}); break;
    case 70: case 88: cls = 147; g.actions({130}); break;
    case 87: cls = 146; g.actions({130}); break;
    case 71: case 72: g.actions({130}); break;
    case 47: case 111: cls = 146; g.actions({actionLiftLump}); break;
    case 112: cls = 146; g.actions({actionFireBreath, actionFireMissiles}); break;
    case 226: case 287: case 288: case 290: cls = 146; g.actions({actionFireBreath}); break;
    case 85: case 110: g.actions({actionFireBreath}); break;
    case 262: cls = 146; g.actions({actionCyclone}); break;
    case 269: cls = 146; g.actions({actionSmash}); break;
    case 225: g.actions({actionFireRay}); g.t.specialization = 0; break;
    case 86: cls = 152; g.t.specialization = 1; break;
    case 90: cls = 146; break;
    case 104: cls = 149; break;
    case 175: spawner(g, {85}); break;
    case 176: spawner(g, {40, 37, 38, 39}); break;
    case 177: spawner(g, {53}); break;
    case 178: spawner(g, {96}); break;
    case 179: spawner(g, {17}); break;
    case 180: spawner(g, {87}); break;
    default: break;
    }
}

void bossAction(const Gear& g)
{
    if (!g.has(appearance_flag::kBoss))
        return;
    constexpr int32_t choices[9] = {101, 103, 95, 98, 96, 55, 115, 113, 47};
    // One of nine with equal chance, even if the creature already has it. Drawing the summon
    // action costs one more number for the mode, 0 to 2.
    const int32_t action = choices[zarn::rand() % 9];
    g.t.specialActions.push_back(action);
    if (action == actionSummon) {
        g.t.summonMode = zarn::rand() % 3;
        g.summons({17, 96});
    }
}

void modifiers(const Gear& g, int32_t level)
{
    // A first pass whose values the draws below replace; for kind 6 it is
    // derived from the race and takes no draws, which keeps the sequence.
    for (int k = 0; k < 9; ++k) {
        Item& item = g.slot(kFirstPassSlots[k]);
        // Race 20 at k = 3 hashes 320. The sum is unsigned, so a negative race wraps instead of
        // overflowing.
        if (g.kind == 6)
            item.modifier = static_cast<int32_t>(xorshift32(static_cast<uint32_t>(g.race) + 100u * static_cast<uint32_t>(k)));
        else
            item.modifier = zarn::rand();
    }
    // Rarity is the low byte of the level, so level 300 gives 44. Empty slots are given rarity and
    // a modifier too, which fixes the number of draws at nine whatever is worn.
    for (int s : kDrawnSlots)
        g.slot(s).rarity = static_cast<uint8_t>(level & 0xFF);
    for (int s : kDrawnSlots)
        g.slot(s).modifier = zarn::rand();
}

} // namespace

void generateEquipment(uint8_t kind, int32_t race, int32_t level, uint32_t flags, uint8_t faction,
                       const EquipmentTarget& target)
{
    const Gear g{kind, race, flags, faction, target};
    // Must come first, since the later steps fill only some slots and some fields.
    clearEquipment(target.equipment);
    givePotions(g);
    const bool dressed = fixedOutfit(g) || furtherClassOutfit(g);
    // Kinds 7 and 8, race 118 and creatures with natural weapons get no drawn arms, and so no
    // drawn armour either.
    const bool unarmed = kind == 7 || kind == 8 || g.has(appearance_flag::kTwoNaturalWeapons) ||
                         g.has(appearance_flag::kOneNaturalWeapon) || race == 118;
    // fixedArms changes the creature as it answers, so it stands last and runs only when the other
    // two conditions hold.
    if (!dressed && !unarmed && !fixedArms(g)) {
        classWeapons(g);
        armourSet(g);
    }
    naturalGear(g);
    raceExtras(g);
    bossAction(g);
    modifiers(g, level);
}

void Creature::generateEquipment()
{
    // Kind, race, level, flags, faction and class are read now, so they must be set before the
    // call.
    zarn::generateEquipment(entity.kind, entity.race, entity.level, entity.appearance.flags, entity.faction,
                            {entity.classId, entity.specialization, entity.equipment, specialActions,
                             summonMode, summonKinds, inventory});
}

} // namespace zarn
