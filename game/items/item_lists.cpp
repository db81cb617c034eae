/*
 * Decides what the crafting, trade and inventory screens list, and what happens when a stack is
 * used. The rule functions come first and work from their arguments plus, in some, the shared
 * random sequence; the Game methods apply them to the world and the local player. A crafting
 * refresh turns known items and land-seeded class recipes into formulas, sorts those into tabs,
 * and writes one stack per formula into bags that the widgets show by address. Lists are rebuilt
 * whole rather than patched, and the scroll limits are updated only after the bags are filled. The
 * refresh, sort and use methods take the world's main mutex themselves.
 */
#include "game/items/item_lists.h"

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "game/play/vendor_occupations.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/lands/land_title.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace zarn {

namespace item_rules {

namespace {

// Fields not passed in keep the defaults of Item; classRecipes sets the modifier afterwards.
Item makeItem(uint8_t type, int32_t subtype, uint8_t material, uint8_t rarity, int32_t landX, int32_t landY)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    item.rarity = rarity;
    item.cellX = landX;
    item.cellY = landY;
    return item;
}

} // namespace

// Returns -1 for a product with no tab, and refreshCraftingLists then drops the formula. Tabs 1
// and 2 never come from here: they are filled by classRecipes, which names its tabs directly. For
// type 1, the subtypes sent to tab 4 are the same ones useItem treats as drinks.
int32_t craftingTabFor(const Item& product)
{
    const int32_t s = product.subtype;
    switch (product.type) {
    case 1:
        return s == 1 || s == 2 || s == 3 || s == 12 ? 4 : 3;
    case 3:
        return 0;
    case 11:
        return 5;
    case 28:
        return s == 4 || s == 5 || s == 6 ? 3 : 4;
    default:
        return -1;
    }
}

// Gives the same seed for the same land and rarity, so a land's recipes come out the same on each
// refresh. The casts to unsigned make negative coordinates wrap in a defined way. For land (2, 3),
// n is 2 + 171 + 62969 = 63142. Rarity is added last, so neighbouring rarities in one land have
// seeds one apart.
uint32_t classRecipeSeed(int32_t landX, int32_t landY, int32_t rarity)
{
    const uint32_t n = uint32_t(landX) + 57u * uint32_t(landY) + 62969u;
    return 100000u - hashQuotient(n) + uint32_t(rarity);
}

// Builds three weapons for classes 1 to 4, then four pieces of armour and two of precious metal
// for any class. The caller must seed the generator just before the call. Every recipe consumes
// draws, so adding, removing or reordering one changes all the recipes after it for the same seed.
std::vector<ClassRecipe> classRecipes(int32_t classId, uint8_t rarity, int32_t landX, int32_t landY)
{
    std::vector<ClassRecipe> out;
    // The modifier is drawn right before each recipe is made, after any
    // draw that chooses the item's material or subtype.
    auto add = [&](int32_t tab, uint8_t type, int32_t subtype, uint8_t material) {
        Item item = makeItem(type, subtype, material, rarity, landX, landY);
        item.modifier = rand();
        out.push_back({tab, item});
    };
    // Called once per piece, so two pieces in the same set can differ in metal.
    auto preciousMetal = [] { return uint8_t(rand() % 2 == 0 ? 11 : 12); };
    switch (classId) {
    case 1: {
        const int32_t oneHanded = rand() % 3;
        add(0, 3, oneHanded, 1);
        add(0, 3, 13, 1);
        // Gives subtype 15, 16 or 17; a draw of 7 leaves remainder 1 and so picks 16.
        const int32_t twoHanded = 15 + rand() % 3;
        add(0, 3, twoHanded, 1);
        break;
    }
    case 2:
        add(0, 3, 6, 2);
        add(0, 3, 7, 2);
        add(0, 3, 8, 2);
        break;
    case 3: {
        add(0, 3, 11, 2);
        add(0, 3, 10, 2);
        const uint8_t metal = preciousMetal();
        add(0, 3, 12, metal);
        break;
    }
    case 4:
        add(0, 3, 3, 1);
        add(0, 3, 4, 1);
        add(0, 3, 5, 1);
        break;
    default:
        break;
    }
    static constexpr uint8_t classMaterial[] = {0, 1, 27, 26, 28};
    // The range test keeps the index inside the table. A class outside 1 to 4 gets no weapons but
    // still gets armour, with material 0.
    const uint8_t armour = classId >= 1 && classId <= 4 ? classMaterial[classId] : 0;
    // The order 4, 7, 5, 6 matters although the material is the same, because each piece takes the
    // next draw as its modifier.
    for (uint8_t type : {uint8_t(4), uint8_t(7), uint8_t(5), uint8_t(6)})
        add(1, type, 0, armour);
    for (uint8_t type : {uint8_t(8), uint8_t(9)}) {
        const uint8_t metal = preciousMetal();
        add(2, type, 0, metal);
    }
    return out;
}

// Finds how many times a formula can be made from the held bags: the scarcest ingredient sets the
// limit. Needing 2 of an item with 7 held allows 3, needing 5 of another with 12 held allows 2, so
// the result is 2. Matching stacks are summed across all bags, in 64 bits so that large counts
// cannot overflow.
int32_t makeableCount(const Formula& formula, const std::vector<ItemBag>& bags)
{
    if (formula.ingredients.empty())
        return 0;
    int64_t least = INT64_MAX;
    for (const ItemStack& ingredient : formula.ingredients) {
        int64_t held = 0;
        for (const ItemBag& bag : bags)
            for (const ItemStack& stack : bag)
                if (stack.item.equals(ingredient.item))
                    held += stack.count;
        // A recipe that asks for none of something is not limited by it.
        if (ingredient.count > 0)
            least = std::min(least, held / ingredient.count);
    }
    // The starting value survives only if no ingredient asked for a positive count, and that gives
    // 0 rather than a huge number.
    return least == INT64_MAX ? 0 : int32_t(std::clamp<int64_t>(least, 0, INT32_MAX));
}

bool isTwoHandedSubtype(int32_t subtype)
{
    switch (subtype) {
    case 5: case 6: case 7: case 8: case 10: case 11: case 15: case 16: case 17: case 18: case 23:
        return true;
    default:
        return false;
    }
}

// Maps an item to equipment slots by type, and for type 3 also by subtype, mouse button and shift.
// Types not listed get a default EquipTarget.
EquipTarget equipTarget(const Item& item, int32_t button, bool shiftHeld)
{
    switch (item.type) {
    case 3: {
        const int32_t s = item.subtype;
        if (s == 13 || s == 14)
            return {6, 7, true};
        // These two subtypes are also in the two-handed list, so they must be caught before that
        // test; here the button decides between 6 and 7.
        if (s == 6 || s == 7)
            return button == 1 ? EquipTarget{7, 6, false} : EquipTarget{6, 7, false};
        const bool twoHanded = isTwoHandedSubtype(s);
        // A two-handed item ignores button and shift. A one-handed one, such as subtype 0, goes to
        // 7 on a plain press of button 0, and falls through to 6 with shift or another button.
        if ((button == 0 && !shiftHeld) || twoHanded)
            return twoHanded ? EquipTarget{7, 6, false} : EquipTarget{7, -1, false};
        return {6, 7, true};
    }
    case 4: return {2};
    case 5: return {4};
    case 6: return {3};
    case 7: return {5};
    case 8: return {1};
    case 9: return {button == 1 ? 8 : 9};
    case 20: return {10};
    case 26: return {0};
    default: return {};
    }
}

// Rolls up to three one-in-five chances, each reached only if the one before succeeded. About 80%
// of eligible products get 0, 16% get 1, 3.2% get 2 and 0.8% get 3. Ineligible products return
// before any draw, so they leave the random sequence untouched.
int32_t craftingBonus(const Item& product)
{
    if (product.type != 11 || product.subtype == 26 || rand() % 5 != 0)
        return 0;
    if (rand() % 5 != 0)
        return 1;
    return rand() % 5 != 0 ? 2 : 3;
}

} // namespace item_rules

// ---- The lists ----------------------------------------------------------------------------

void Game::refreshCraftingLists()
{
    // The screens learn here, where the lists are first built, which
    // inventories they show; the addresses last as long as the game.
    pointItemScreens();
    Creature* player = world->localPlayer;
    if (!player || player->inventory.bags.empty())
        return;
    // Held until the end, so the player's items, the land and the bags are read and rebuilt as one
    // step.
    std::lock_guard guard(world->mainMutex());
    std::vector<Formula> tabs[6];
    if (player->player)
        for (const Item& known : player->player->items) {
            Formula formula;
            if (!world->formulaFor(known, formula))
                continue;
            const int32_t tab = item_rules::craftingTabFor(formula.product);
            if (tab >= 0)
                tabs[tab].push_back(std::move(formula));
        }
    const int32_t landX = player->entity.currentLand[0], landY = player->entity.currentLand[1];
    // The index serves both as the mission kind to check and as the rarity of the recipes it
    // unlocks.
    for (int32_t i = 0; i < 5; ++i) {
        if (!world->playerClearedMissionKind(uint32_t(i)))
            continue;
        // Reseeding for each rarity keeps its recipes independent of which other kinds have been
        // cleared.
        zarn::srand(item_rules::classRecipeSeed(landX, landY, i));
        for (const item_rules::ClassRecipe& recipe :
             item_rules::classRecipes(player->entity.classId, uint8_t(i), landX, landY)) {
            Formula formula;
            if (world->formulaFor(recipe.product, formula))
                tabs[recipe.tab].push_back(std::move(formula));
        }
    }
    // Empty tabs are passed on too, since fillCraftingTab is what clears the previous contents.
    for (int32_t t = 0; t < 6; ++t)
        fillCraftingTab(t, tabs[t]);
    // The six tabs only guarantee bags 0 to 5, so the list must grow before bag 6 is touched.
    if (craftingBags.bags.size() < 7)
        craftingBags.bags.resize(7);
    craftingBags.bags[6].clear();
    craftingCountsA.clear();
    craftingCountsB.clear();
    if (InventoryWidget* screen = interface.craftingWidget) {
        screen->inventory = &craftingBags;
        screen->updateScrollLimits();
        screen->placeScrollButton();
    }
}

// Replaces one tab's bag with a stack per formula, where the stack count is how many can be made
// now, possibly 0. Stack i always matches formula i, and the selection check relies on that. It
// takes no lock; refreshCraftingLists calls it with the mutex held.
void Game::fillCraftingTab(int32_t tab, const std::vector<Formula>& formulas)
{
    if (tab < 0)
        return;
    if (craftingBags.bags.size() < size_t(tab) + 1)
        craftingBags.bags.resize(size_t(tab) + 1);
    ItemBag& bag = craftingBags.bags[size_t(tab)];
    bag.clear();
    const Creature* player = world->localPlayer;
    // A lasting empty list lets the reference below bind without copying the player's bags.
    static const std::vector<ItemBag> noBags;
    const std::vector<ItemBag>& held = player ? player->inventory.bags : noBags;
    InventoryWidget* screen = interface.craftingWidget;
    FormulaDetailsWidget* details = interface.formulaDetailsWidget;
    for (size_t i = 0; i < formulas.size(); ++i) {
        bag.push_back({item_rules::makeableCount(formulas[i], held), formulas[i].product});
        // The details panel holds its own formula, so the selected cell's copy is renewed when the
        // tab is rebuilt.
        if (screen && details && screen->selectedCell == std::pair<int32_t, int32_t>(tab, int32_t(i))) {
            details->formula = formulas[i];
            details->recipe = {tab, int32_t(i)};
        }
    }
}

// Drops empty stacks and reorders each bag. Bag 0 puts items of the shown land first, then usable
// ones, then higher power; bag 1 puts the shown land first, then goes by type and subtype; later
// bags use type and subtype alone.
void Game::sortInventory()
{
    Creature* player = world->localPlayer;
    if (!player)
        return;
    std::lock_guard guard(world->mainMutex());
    const InventoryWidget* screen = interface.inventoryWidget;
    // Without an inventory screen no land is selected: none comes first.
    // (A flag and a pair rather than an optional: GCC 12 warns wrongly that
    // the optional's pair may be read uninitialised.)
    const bool landShown = screen != nullptr;
    const std::pair<int32_t, int32_t> cell = landShown ? screen->shownBiomeCell : std::pair<int32_t, int32_t>{};
    auto filled = [](const ItemStack& s) { return s.count != 0; };
    auto here = [&](const ItemStack& s) {
        return landShown && s.item.cellX == cell.first && s.item.cellY == cell.second;
    };
    auto byKind = [](const ItemStack& a, const ItemStack& b) {
        return std::pair(a.item.type, a.item.subtype) < std::pair(b.item.type, b.item.subtype);
    };
    for (size_t b = 0; b < player->inventory.bags.size(); ++b) {
        ItemBag& bag = player->inventory.bags[b];
        // Each bag is ordered by a key computed once per stack: the power
        // factor is too dear to recompute on every comparison.
        struct Keyed {
            ItemStack stack;
            bool here;
            bool usable;
            float power;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(bag.size());
        for (const ItemStack& s : bag) {
            if (!filled(s))
                continue;
            // Only bag 0 compares these two keys, so the other bags skip the cost of working them
            // out.
            const bool usable = b == 0 && player->canUseItem(s.item);
            const float power = b == 0 ? powerFactor(s.item, *player, s.item.validUpgradeCount()) : 0;
            keyed.push_back({s, here(s), usable, power});
        }
        // Stability keeps stacks with equal keys in their earlier order, so sorting again does not
        // shuffle them.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
            if (b <= 1 && x.here != y.here)
                return x.here;
            if (b == 0) {
                if (x.usable != y.usable)
                    return x.usable;
                return x.power > y.power;
            }
            return byKind(x.stack, y.stack);
        });
        // The keyed list holds copies, so the bag can be emptied first. Stacks change place here,
        // so a pointer to a stack taken before the sort must not be used after it.
        bag.clear();
        for (const Keyed& k : keyed)
            bag.push_back(k.stack);
    }
}

// Rebuilds both trade bags from nothing: the buy-back list when the vendor screen is on tab 1,
// otherwise the stock of the current partner. With no partner, or one no longer among the
// creatures, both bags stay empty.
void Game::refreshTradeLists()
{
    std::lock_guard guard(world->mainMutex());
    tradeBags.bags.assign(2, {});
    InventoryWidget* screen = interface.vendorWidget;
    if (screen && screen->currentTab == 1) {
        tradeBags.bags[1] = buyBackList;
    } else if (tradePartnerId != 0) {
        Creature* partner = nullptr;
        for (const auto& creature : world->creatures)
            if (creature->id == tradePartnerId)
                partner = creature.get();
        if (partner) {
            switch (tradeVendorKind) {
            case vendor_occupation::kWeapons: world->fillWeaponVendorStock(tradeBags, *partner); break;
            case vendor_occupation::kArmor: world->fillVendorStock(tradeBags, *partner); break;
            case vendor_occupation::kIngredients: world->fillIngredientVendorStock(tradeBags, partner->id); break;
            default: world->fillGeneralVendorStock(tradeBags, partner->id); break;
            }
        }
    }
    // Holds the list at exactly two bags, whatever the stock functions did to it.
    tradeBags.bags.resize(2);
    if (screen) {
        screen->inventory = &tradeBags;
        screen->updateScrollLimits();
        screen->placeScrollButton();
    }
}

void Game::onInventoryTabChanged(InventoryWidget* screen)
{
    // The null test matters: without it, a null screen would match a missing vendor widget.
    if (screen && screen == interface.vendorWidget)
        refreshTradeLists();
}

void Game::pointItemScreens()
{
    Creature* player = world->localPlayer;
    // With no local player the inventory screen is given null rather than an old address.
    if (InventoryWidget* screen = interface.inventoryWidget)
        screen->inventory = player ? &player->inventory : nullptr;
    if (InventoryWidget* screen = interface.craftingWidget)
        screen->inventory = &craftingBags;
    if (InventoryWidget* screen = interface.vendorWidget)
        screen->inventory = &tradeBags;
}

// The same name the panel of visited lands gives the land.
std::u16string Game::landName(int32_t x, int32_t y) const
{
    // Without a world the title is still built, using biome 0.
    const int32_t biome = world ? int32_t(world->biomeKind(x, y)) : 0;
    return landTitle(&speech, biome, x, y);
}

// ---- Using a stack ----------------------------------------------------------------------------

void Game::useItem(ItemStack* stack)
{
    Creature* player = world->localPlayer;
    if (!player || !stack || stack->count == 0)
        return;
    std::lock_guard guard(world->mainMutex());
    EntityData& e = player->entity;
    if (e.stunTimer > 0)
        return;
    // A copy, because takeOne may blank the stack while the item is still needed.
    const Item item = stack->item;
    // Using the last one blanks the stack in place instead of removing it, so other stacks keep
    // their positions; sortInventory drops the blanks later.
    auto takeOne = [&] {
        if (--stack->count <= 0)
            *stack = ItemStack{};
    };
    if (item.type == 1 || item.type == 22 || item.type == 28) {
        if ((item.type == 1 && item.subtype == 9) || item.type == 22) {
            Interaction request;
            request.item = item;
            request.kind = 0;
            player->interactions.push_back(request);
            // Type 22 shares this path but is not used up.
            if (item.type == 1)
                takeOne();
        } else if (item.type == 1 && item.subtype == 13) {
            // The stack is not reduced here; it is handed over along with the request to open the
            // map.
            openMapForPortalStone(stack);
            Interaction request;
            request.item = item;
            request.kind = 0;
            player->interactions.push_back(request);
        } else {
            e.itemInUse = item;
            const int32_t s = item.subtype;
            const bool drink = item.type == 28 || s == 1 || s == 2 || s == 3 || s == 12;
            e.action = uint8_t(drink ? actionDrink : actionEat);
            e.actionTime = 0;
            e.actionValue = 0;
            takeOne();
        }
        return;
    }
    if (item.type != 24)
        return;
    // Type 24 works only in the land stored in the item; elsewhere the refusal sound plays and the
    // player's state is left alone.
    if (item.cellX != e.currentLand[0] || item.cellY != e.currentLand[1]) {
        playSoundAtCamera(soundRefused);
        return;
    }
    e.itemInUse = item;
    if (item.subtype == 1 || item.subtype == 2) {
        const uint8_t toggled = item.subtype == 1 ? 120 : 121;
        // Using the same tool again switches it off: with action 120 running, subtype 1 sets the
        // action to 0. Subtype 2 would instead replace it with 121 and restart the time.
        const bool off = e.action == toggled;
        e.action = off ? 0 : toggled;
        if (!off)
            e.actionTime = 0;
    } else {
        e.action = actionUseTool;
        e.actionTime = 0;
    }
}

} // namespace zarn
