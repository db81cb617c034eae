/*
 * Turns an item into the model that draws it: either a numbered slot or, for type 23, a generated
 * model described by a kind and a seed. The item first passes through displayItem, and everything
 * after that works on the result. The item's type then picks a fixed slot, a small formula or a
 * table search, with subtype, material, modifier and rarity refining it. An item that yields no
 * slot keeps the default-constructed model.
 */
#include "render/models/item_models.h"

#include "core/records/item.h"
#include "core/rules/item_rules.h"
#include "render/models/item_model_tables.h"

#include <algorithm>
#include <optional>

namespace zarn {

namespace {

using namespace item_models;

// Can't clash with a real slot, as the tables and the formulas here start from positive bases.
constexpr int32_t noSlot = -1;

// Keeps a rarity outside 0 to 4 from reaching the next look, which starts five slots on.
int32_t rarityStep(int32_t rarity) { return std::clamp(rarity, 0, 4); }

// One of n looks, five slots apart (one per rarity step).
int32_t variantOf(uint32_t modifier, uint32_t n) { return int32_t(modifier % n) * 5; }

// An empty result lets each caller choose its own fallback. The modifier is unsigned so that the
// remainder can't be negative.
std::optional<int32_t> slotInRanges(std::span<const SlotRange> ranges, int32_t subtype, uint32_t modifier)
{
    for (const SlotRange& r : ranges)
        if (subtype >= r.first && subtype <= r.last)
            return r.base + (subtype - r.first) * r.step + (r.looks ? int32_t(modifier % r.looks) : 0);
    return std::nullopt;
}

int32_t armourSlot(const Item& item)
{
    const int32_t v = variantOf(uint32_t(item.modifier), 5);
    const int32_t s = rarityStep(item.rarity);
    // Clothing on the chest goes by subtype, so it is settled before the table: subtype 4 gives
    // 1440, while subtype 7 takes the look and rarity block at 1356.
    if (item.type == 4 && item.material == 6) {
        if (item.subtype == 0)
            return 1436;
        if (item.subtype >= 2 && item.subtype <= 6)
            return 1436 + item.subtype;
        return 1356 + v + s;
    }
    const auto rows = armourRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const ArmourRow& r) { return r.material == item.material; });
    // The row with the negative material must exist, because `row` is dereferenced below without
    // another check.
    if (row == rows.end())
        row = std::find_if(rows.begin(), rows.end(), [](const ArmourRow& r) { return r.material < 0; });
    switch (item.type) {
    case 4:
        return row->chest.at(v, s);
    case 5:
        return row->gloves.at(v, s);
    case 6:
        return row->boots.at(v, s);
    default:
        return row->shoulder.at(v, s);
    }
}

int32_t ingredientSlot(int32_t subtype, int32_t material)
{
    if (subtype == 0 || subtype == 10 || subtype == 14) {
        for (const MaterialSlot& m : ingredientMaterialSlots())
            if (m.subtype == subtype && m.material == material)
                return m.slot;
        return subtype == 14 ? 3214 : noSlot;
    }
    return slotInRanges(ingredientSlots(), subtype, 0).value_or(noSlot);
}

int32_t coinSlot(int32_t material)
{
    if (material == 11)
        return 2785;
    if (material == 12 || material == 13)
        return 2784;
    return 2783;
}

// Silver jewellery has looks of its own, in a block of its own after the
// others: amulets leave a gap before it, rings do not.
int32_t jewellerySlot(const Item& item, int32_t base, int32_t silverBase)
{
    // Five looks of five steps fill 25 slots. A silver ring with modifier 7 and rarity 3 gives
    // 1876 + 10 + 3 = 1889.
    return (item.material == 12 ? silverBase : base) + variantOf(uint32_t(item.modifier), 5) + rarityStep(item.rarity);
}

int32_t slotOf(const Item& item)
{
    const uint32_t modifier = uint32_t(item.modifier);
    const int32_t subtype = item.subtype;
    switch (item.type) {
    case 1:
        return itemSlotBase(subtype, item.rarity);
    case 2:
        return 3306;
    case 3:
        // Subtypes 22 and 23 are caught here because weaponSlot would give them the sword's 1106.
        return subtype == 22 || subtype == 23 ? noSlot : weaponSlot(subtype, item.modifier, item.rarity, item.material);
    case 4:
        if (item.subtype == 1)
            return noSlot;
        return armourSlot(item);
    case 5:
    case 6:
    case 7:
        return armourSlot(item);
    case 8:
        return jewellerySlot(item, 1796, 1826);
    case 9:
        return jewellerySlot(item, 1851, 1876);
    case 10:
        return 2630;
    case 11:
        return ingredientSlot(subtype, item.material);
    case 12:
        return coinSlot(item.material);
    case 13:
        return 3223;
    case 14:
        return 3510;
    case 15:
        // Rarities 0 and 1 share 3182; from 4 on it stays at 3185.
        return 3182 + std::clamp(int32_t(item.rarity) - 1, 0, 3);
    case 16:
        return 3233;
    case 17:
        return 3122 + int32_t(modifier & 3);
    case 18:
        return 2832 + int32_t(modifier & 3);
    case 19:
        return (subtype == 1 ? 2839 : 2836) + int32_t(modifier % 3);
    case 20:
        return subtype == 24 ? 2889 : subtype == 25 ? 2880 : 2635;
    case 21:
        return slotInRanges(petFoodSlots(), subtype, modifier).value_or(3200);
    case 22:
        return slotInRanges(questItemSlots(), subtype, modifier).value_or(2636);
    case 24:
        return slotInRanges(toolSlots(), subtype, modifier).value_or(noSlot);
    case 25:
        return 3338;
    case 26:
        return slotInRanges(type26Slots(), subtype, modifier).value_or(3577);
    case 27:
        return 3139;
    case 28:
        return slotInRanges(elixirSlots(), subtype, modifier).value_or(2778);
    case 29:
        return 3628;
    case 31:
        return 2772;
    case 32:
        return 3202;
    case 33:
        return 2778;
    default: // 0, 30 and 34 on
        return noSlot;
    }
}

} // namespace

int32_t itemSlotBase(int32_t subtype, int32_t rarity)
{
    // Rarity is added as passed; 0 to 4 give 1039 to 1043, just before subtype 2's slot 1044.
    if (subtype == 1)
        return 1039 + rarity;
    return slotInRanges(consumableSlots(), subtype, 0).value_or(1030);
}

int32_t weaponSlot(int32_t subtype, int32_t modifier, int32_t rarity, int32_t material)
{
    // The divisor must match the number of looks in the slot block: six for the bracelet, eleven
    // otherwise. Modifier 24 on a shield gives look 2, so v is 10.
    const int32_t v = variantOf(uint32_t(modifier), subtype == 12 ? 6 : 11);
    const int32_t s = rarityStep(rarity);
    for (const WeaponMaterialRow& row : item_models::weaponMaterialRows())
        if (row.subtype == subtype && row.material == material)
            return row.cell.at(v, s);
    for (const WeaponRow& row : item_models::weaponRows())
        if (row.subtype == subtype)
            return row.cell.at(v, s);
    return 1106;
}

ItemModel itemModel(const Item& source)
{
    const Item item = displayItem(source);
    ItemModel model;
    // Tested before slotOf, which has no case for type 23 and would return noSlot.
    if (item.type == 23) {
        model.source = ItemModel::Source::Generated;
        model.generatedKind = item.subtype;
        model.seed = item.modifier;
        return model;
    }
    const int32_t slot = slotOf(item);
    if (slot != noSlot) {
        model.source = ItemModel::Source::Slot;
        model.slot = slot;
    }
    return model;
}

} // namespace zarn
