#pragma once

#include <cstdint>

// Which model an item is drawn with: a pure rule over the item's type,
// subtype, material, rarity and modifier, so an item looks the same
// everywhere. The modifier, which every item carries, picks one of several
// looks of the same kind of item and is always read unsigned.
namespace zarn {

struct Item;

struct ItemModel {
    enum class Source { None, Slot, Generated };
    Source source = Source::None;
    int32_t slot = -1;         // for Source::Slot
    int32_t generatedKind = 0; // for Source::Generated
    int32_t seed = 0;
};

// The model of the item as displayed (a quest item standing for gear shows
// that gear).
ItemModel itemModel(const Item& item);

// Consumables: by subtype, potions by their rarity as it stands.
int32_t itemSlotBase(int32_t subtype, int32_t rarity);
// Weapons: the subtype's base plus look variant and rarity step, unless the
// material has a model of its own.
int32_t weaponSlot(int32_t subtype, int32_t modifier, int32_t rarity, int32_t material);

} // namespace zarn
