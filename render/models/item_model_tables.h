#pragma once

#include <cstdint>
#include <span>

// The slot tables behind the item model rule, one entry a line.
namespace zarn::item_models {

// A slot: its base, plus the look variant and the rarity step where the
// entry says so.
struct SlotCell {
    enum Adds : uint8_t { Fixed, Step, VariantStep };
    int32_t base;
    Adds adds;

    int32_t at(int32_t variant, int32_t step) const
    {
        return adds == Fixed ? base : adds == Step ? base + step : base + variant + step;
    }
};

struct WeaponRow {
    int32_t subtype;
    SlotCell cell;
};

struct WeaponMaterialRow {
    int32_t subtype;
    int32_t material;
    SlotCell cell;
};

struct ArmourRow {
    int32_t material;
    SlotCell chest, gloves, boots, shoulder;
};

// Subtypes first … last give base + (subtype − first) × step, plus the
// modifier mod `looks` when `looks` is not 0.
struct SlotRange {
    int32_t first, last;
    int32_t base, step;
    uint32_t looks;
};

// Ingredients whose model follows their material.
struct MaterialSlot {
    int32_t subtype;
    int32_t material;
    int32_t slot;
};

std::span<const WeaponRow> weaponRows();
std::span<const WeaponMaterialRow> weaponMaterialRows();
std::span<const ArmourRow> armourRows();
std::span<const SlotRange> consumableSlots();
std::span<const SlotRange> ingredientSlots();
std::span<const MaterialSlot> ingredientMaterialSlots();
std::span<const SlotRange> petFoodSlots();
std::span<const SlotRange> questItemSlots();
std::span<const SlotRange> toolSlots();
std::span<const SlotRange> type26Slots();
std::span<const SlotRange> elixirSlots();

} // namespace zarn::item_models
