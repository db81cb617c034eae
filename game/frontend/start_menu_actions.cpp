/*
 * Carries out the start menu's actions: leaving one screen for the next, and changing the player,
 * the world and the saved lists on the way. A character is chosen or made first, then a world, and
 * enterChosenWorld starts play; returnToMenu and continuePlaying leave it and take it up again.
 * selectCharacter and createCharacter hold the world's mainMutex while they change the live
 * player, and characterSaveLock while they use the character database. A row in the character or
 * world list is also the number of its saved record, so a delete has to renumber the records after
 * it.
 */
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/save_notices.h"
#include "game/diagnostics.h"
#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite.h"
#include "world/world.h"

#include <cstdio>
#include <filesystem>

namespace zarn {

namespace {

bool shown(const quoral::Node* node)
{
    return node && node->isVisible();
}

void show(quoral::Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

void hideWidget(quoral::Widget* widget)
{
    if (widget && widget->node)
        widget->node->setVisible(false);
}

// A screen without the field reads as empty text. For createWorld that means a missing name field
// is refused as too short, and a missing seed field gives seed 0.
std::u16string editText(quoral::Node* field)
{
    return field ? field->getText(u"edit", true) : std::u16string();
}

} // namespace

// Angles and distance are set together with their targets, which leaves no difference for the
// camera to close after a reset. selectCharacter asks for yaw 0 on the creation screen and 180 for
// a loaded character.
void Game::resetCamera(bool yawZero)
{
    cameraAngles = {90, 0, yawZero ? 0.0 : 180.0};
    cameraTargetAngles = cameraAngles;
    cameraDistance = 8.0f;
    cameraTargetDistance = 8.0f;
}

void Game::noteFrontEndScreens()
{
    const Interface& ui = interface;
    if (!ui.startMenuRoot)
        return;
    frontEndShown = isFrontEndShown();
}

void Game::goBack()
{
    Interface& ui = interface;
    const std::pair<quoral::Node*, quoral::Node*> steps[] = {
        {ui.newWorldRoot, ui.worldSelectionRoot},
        {ui.worldSelectionRoot, ui.characterSelectionRoot},
        {ui.characterCreationRoot, ui.characterSelectionRoot},
        {ui.characterSelectionRoot, ui.startMenuRoot},
    };
    // One step is taken per call. Without the break, going back from the world list would show the
    // character list, and the last row would then find it visible and go straight on to the start
    // menu.
    for (const auto& [from, to] : steps)
        if (shown(from)) {
            show(from, false);
            show(to, true);
            break;
        }
    noteFrontEndScreens();
}

void Game::showDeleteCharacter()
{
    show(interface.characterDeleteButton, true);
}

void Game::showDeleteWorld()
{
    show(interface.worldDeleteButton, true);
}

// A row inside the list loads that character. A row outside it, including the -1 left by a delete,
// resets the live player and opens the creation screen instead.
void Game::selectCharacter()
{
    Interface& ui = interface;
    const int32_t row = ui.selectedCharacter;
    // Tested before the screen is hidden, so after a refusal the player is still at the list and
    // characterSlot is unchanged.
    if (unreadableCharacters.count(row)) {
        noteSaveProblem("This character's save cannot be read. It is kept as it was, and nothing is saved over it.");
        return;
    }
    show(ui.characterSelectionRoot, false);
    {
        std::lock_guard guard(world->mainMutex());
        characterSlot = row;
        Creature* player = world->localPlayer;
        if (row >= 0 && size_t(row) < characters.size()) {
            if (player)
                loadCharacter(row, *player);
            {
                // This lock is taken while mainMutex is held. Code that needs both has to take
                // them in the same order, or two threads could each wait for the other.
                std::lock_guard saves(characterSaveLock);
                charactersDatabase.saveSlot(row);
            }
            interface.buildCraftingTabs();
            refreshCraftingLists();
            resetCamera(false);
            showWorldSelection();
        } else if (player) {
            resetCamera(true);
            show(ui.characterCreationRoot, true);
            EntityData& me = player->entity;
            player->resetState();
            setEntityName(me.name, "");
            me.kind = creature_kind::kPlayer;
            me.rotation = {0, 0, 0};
            me.velocity = {0, 0, 0};
            me.physicsFlags = 0;
            me.level = 1;
            me.health = player->maxHitPoints();
            // Where outfitNewCharacter runs below, it clears the equipment first and gives the
            // class kit in place of these swords.
            Item sword;
            sword.type = 3;
            sword.subtype = 0;
            sword.material = 1;
            me.equipment[kSlotLeftHand] = sword;
            me.equipment[kSlotRightHand] = sword;
            me.classId = 1;
            // The start has to be set before the outfit, because outfitNewCharacter copies
            // currentLand into the kit's items.
            placeAtStart(*player);
            player->player = std::make_unique<PlayerRecord>();
            if (ui.characterNameLabel)
                ui.characterNameLabel->setText(u"edit", u"", true);
            if (frontEndHooks.resetStyleAndPreview)
                frontEndHooks.resetStyleAndPreview(*this);
            else
                outfitNewCharacter();
        }
        world->indexKnownSpecialCells();
    }
    noteFrontEndScreens();
}

// A cell is 16 blocks wide. Start cell (10, 5) gives x = 10 * 16 + 8 = 168, the middle of the
// cell, and y = 5 * 16 + 32 = 112. The cast to 64 bits comes before the multiplication, so the
// scaling by fixedOne is done in 64 bits as well. The height is looked up only after x and y are
// set, since it depends on both.
void Game::placeAtStart(Creature& player)
{
    EntityData& me = player.entity;
    const GridPoint cell = world->findStartPosition();
    me.startCell = {cell.x, cell.y};
    me.position.x = (int64_t(cell.x) * 16 + 8) * fixedOne;
    me.position.y = (int64_t(cell.y) * 16 + 32) * fixedOne;
    me.position.z = 0;
    const float ground = world->terrainHeight(fixedTruncatedToBlock(me.position.x), fixedTruncatedToBlock(me.position.y), 0);
    me.position.z = fixedFromFloat(ground);
    player.displayPosition = me.position;
    // As the world's step would find it: the kit made next is of this land.
    const GridPoint land = world->biomeCellAtPosition(me.position);
    me.currentLand = {land.x, land.y};
}

void Game::createCharacter()
{
    Interface& ui = interface;
    show(ui.characterCreationRoot, false);
    // The old size is the new character's row. With 3 characters the new one gets slot 3 and the
    // saved count becomes 4. The size has to be read before the push_back below changes it.
    const int32_t count = int32_t(characters.size());
    {
        std::lock_guard guard(world->mainMutex());
        Creature* player = world->localPlayer;
        if (!player)
            return;
        if (!player->player)
            player->player = std::make_unique<PlayerRecord>();
        setEntityName(player->entity.name, narrowText(editText(ui.characterNameLabel)).c_str());
        player->entity.level = 1;
        player->player->knownCells.insert({player->entity.startCell[0], player->entity.startCell[1]});
        // Stays set until enterChosenWorld finds that the chosen world is the one the character
        // was made in.
        newCharacterAwaitsWorld = true;
    }
    if (ui.helpWidget && ui.helpWidget->node)
        ui.helpWidget->node->setVisible(true);
    {
        // The two locks are taken in turn from here on, each in its own block, so this method
        // itself never holds both.
        std::lock_guard saves(characterSaveLock);
        charactersDatabase.saveCount(count + 1);
    }
    {
        std::lock_guard guard(world->mainMutex());
        // characterSlot names the new row before saveCharacter runs, and saveSlot below records
        // that same row as the one in use.
        characterSlot = count;
        saveCharacter();
    }
    {
        std::lock_guard saves(characterSaveLock);
        charactersDatabase.saveSlot(characterSlot);
    }
    {
        std::lock_guard guard(world->mainMutex());
        const Creature& player = *world->localPlayer;
        // The list gets its own Creature, so later play does not alter the row until returnToMenu
        // loads it from the save. Of the player record only the look and the items are copied; the
        // other fields, such as knownCells, keep their defaults here.
        auto entry = std::make_unique<Creature>(0);
        entry->entity = player.entity;
        entry->inventory = player.inventory;
        entry->statusEffects = player.statusEffects;
        entry->displayPosition = player.entity.position;
        entry->player = std::make_unique<PlayerRecord>();
        entry->player->look = player.player->look;
        entry->player->items = player.player->items;
        characters.push_back(std::move(entry));
    }
    if (frontEndHooks.rebuildCharacterList)
        frontEndHooks.rebuildCharacterList(*this);
    interface.buildCraftingTabs();
    refreshCraftingLists();
    showWorldSelection();
    noteFrontEndScreens();
}

// The character is chosen: the world it plays in is chosen next, on the
// screen whose Back leads to the character list again. Without it the
// character would stand in the start menu's world, which no one plays in.
void Game::showWorldSelection()
{
    show(interface.worldSelectionRoot, true);
    if (frontEndHooks.rebuildWorldList)
        frontEndHooks.rebuildWorldList(*this);
}

void Game::deleteCharacter()
{
    const int32_t i = interface.selectedCharacter;
    // The selection may name a row that another delete already took away.
    if (i < 0 || size_t(i) >= characters.size())
        return;
    characters.erase(characters.begin() + i);
    // The rows after it move up a place, and so do their marks.
    std::set<int32_t> unreadable;
    // Marks are row numbers. With rows 1 and 3 marked, deleting row 1 drops its mark and turns 3
    // into 2. A mark left behind would lock a readable character and let an unreadable one be
    // chosen.
    for (int32_t k : unreadableCharacters)
        if (k != i)
            unreadable.insert(k > i ? k - 1 : k);
    unreadableCharacters = std::move(unreadable);
    const int32_t n = int32_t(characters.size());
    {
        std::lock_guard saves(characterSaveLock);
        charactersDatabase.saveCount(n);
        charactersDatabase.remove(i);
        // Each record moves into the number just freed, so the loop has to run upwards. Deleting
        // row 1 of 4 leaves n = 3: record 2 becomes 1, then 3 becomes 2, and the last pass names
        // record 4, one past the old list.
        for (int32_t k = i; k <= n; ++k)
            charactersDatabase.rename(k + 1, k);
    }
    characterDeleted(i);
    // The old number would now point at the character that followed the deleted one, and a second
    // press of delete would take that one too.
    interface.selectedCharacter = -1;
    if (frontEndHooks.rebuildCharacterList)
        frontEndHooks.rebuildCharacterList(*this);
}

void Game::selectWorld()
{
    show(interface.worldSelectionRoot, false);
    resetCamera(false);
    // A selection outside the list, such as the -1 left by deleteWorld, leads to the new-world
    // screen.
    if (selectedWorld >= 0 && size_t(selectedWorld) < worlds.size())
        enterChosenWorld(worlds[size_t(selectedWorld)]->seed, worlds[size_t(selectedWorld)]->name);
    else
        show(interface.newWorldRoot, true);
    noteFrontEndScreens();
}

void Game::enterChosenWorld(int32_t seed, const std::string& name)
{
    // startWorld is called without mainMutex held, here and in continuePlaying; the lock is taken
    // afterwards for the check alone.
    startWorld(seed, name);
    std::lock_guard guard(world->mainMutex());
    // Staying in the world it was made in, a new character keeps its start.
    if (isWantedWorld())
        newCharacterAwaitsWorld = false;
}

void Game::createWorld()
{
    Interface& ui = interface;
    const std::string name = narrowText(editText(ui.worldNameLabel));
    std::string why;
    // The name becomes part of file names, which "Delete World" removes.
    if (!isAcceptableWorldName(name, &why)) {
        // The return comes before the screen is hidden or the count stored, so a refused name
        // leaves the lists as they were and can be corrected in place.
        diagnosticLine("world name refused: " + why);
        addChatMessage(u"That world name cannot be used.\n", 1.0f, 0.5f, 0.2f);
        return;
    }
    show(ui.newWorldRoot, false);
    resetCamera(false);
    // The size is read before the new entry is added: with 2 worlds the stored count becomes 3,
    // and the new record is number 2.
    storeWorldCount(int32_t(worlds.size()) + 1);
    auto info = std::make_unique<WorldInfo>();
    info->name = name;
    info->seed = parseWorldSeed(editText(ui.worldSeedLabel));
    worlds.push_back(std::move(info));
    selectedWorld = int32_t(worlds.size()) - 1;
    // The list owns the entry through a unique_ptr, so this pointer stays good even if the vector
    // moves its elements as it grows.
    WorldInfo* entry = worlds.back().get();
    saveWorldInfo(selectedWorld, entry, true);
    enterChosenWorld(entry->seed, entry->name);
    if (frontEndHooks.rebuildWorldList)
        frontEndHooks.rebuildWorldList(*this);
    noteFrontEndScreens();
}

void Game::deleteWorld()
{
    if (selectedWorld < 0 || size_t(selectedWorld) >= worlds.size())
        return;
    const std::string name = worlds[size_t(selectedWorld)]->name;
    for (const char* prefix : {"world_", "map_"}) {
        // Names come from the saved list too, written before names were
        // checked: a file outside the save folder is never touched.
        const std::optional<std::string> file = worldFileInside(world->saveFolder, prefix, name);
        // The result of remove is not looked at, so a world whose map was never written is no
        // error. A path that is refused only skips the file; the world still leaves the list
        // below.
        if (file)
            std::remove(file->c_str());
        else
            diagnosticLine("worlds: no file of \"" + name + "\" is deleted outside the save folder");
    }
    worlds.erase(worlds.begin() + selectedWorld);
    selectedWorld = -1;
    storeWorldCount(int32_t(worlds.size()));
    // The rows after the deleted one have moved up, so the records are written again under their
    // new numbers. Deleting row 1 of 4 rewrites records 0 to 2 and then removes record 3.
    for (size_t k = 0; k < worlds.size(); ++k)
        saveWorldInfo(int32_t(k), worlds[k].get(), true);
    // The last record is one past the list now.
    removeFromWorldList(std::to_string(worlds.size()));
    if (frontEndHooks.rebuildWorldList)
        frontEndHooks.rebuildWorldList(*this);
}

void Game::toggleWorldList()
{
    Interface& ui = interface;
    const bool wasOnline = ui.showOnlineWorlds;
    ui.showOnlineWorlds = !wasOnline;
    // The label names the list that the next press leads to, not the one now on screen.
    if (ui.worldListToggleButton)
        ui.worldListToggleButton->setAllTexts(wasOnline ? u"Multiplayer worlds..." : u"Singleplayer worlds...");
    if (frontEndHooks.rebuildWorldList)
        frontEndHooks.rebuildWorldList(*this);
}

void Game::returnToMenu()
{
    // Saving has to come before the loop that loads the rows, or the row of the character just
    // played would show its state from an earlier save.
    saveCharacter();
    // The world list's row of the world just left shows the land round the
    // player.
    if (selectedWorld >= 0 && size_t(selectedWorld) < worlds.size())
        saveWorldInfo(selectedWorld, worlds[size_t(selectedWorld)].get(), true);
    for (size_t k = 0; k < characters.size(); ++k)
        loadCharacter(int32_t(k), *characters[k]);
    Interface& ui = interface;
    show(ui.startMenuRoot, true);
    ui.menuBarOpen = false;
    ui.worldMapOpen = false;
    hideWidget(ui.inventoryWidget);
    hideWidget(ui.craftingWidget);
    hideWidget(ui.vendorWidget);
    hideWidget(ui.enchantWidget);
    hideWidget(ui.multiplayerWidget);
    hideWidget(ui.speechWidget);
    hideWidget(ui.questionWidget);
    overlays.dialogue.clear();
    noteFrontEndScreens();
    // noteFrontEndScreens leaves the flag alone when there is no start menu, so it is set by hand
    // for that case.
    if (!ui.startMenuRoot)
        frontEndShown = true;
}

void Game::continuePlaying()
{
    Interface& ui = interface;
    Creature* player = world ? world->localPlayer : nullptr;
    bool play;
    if (player && characterSlot >= 0 && failedSaveSlot == characterSlot) {
        // The save is older than what the player did: loading it would take
        // that back without a word.
        noteSaveProblem("Your last save failed: you go on from where you stopped, which is not saved yet.");
        play = true;
    } else {
        play = player && loadCharacter(characterSlot, *player);
    }
    // play is true only when there is a player, so player can be used in this block without
    // another test.
    if (play) {
        // The saved position means something only in the world it was
        // saved in: continue there.
        int32_t seed = 0;
        // Both values are copied out under the lock, because they are used after it is released
        // for startWorld.
        std::string name;
        {
            std::lock_guard guard(world->mainMutex());
            if (const PlayerRecord* record = player->player.get()) {
                seed = record->worldSeed;
                name = record->worldName;
            }
        }
        // An empty name means that the record names no world, or that there is no record; play
        // then goes on in the world already loaded.
        if (!name.empty())
            startWorld(seed, name);
    }
    if (ui.startMenuRoot)
        ui.startMenuRoot->setVisible(false);
    cameraDistance = 8.0f;
    cameraTargetDistance = 8.0f;
    if (world)
        world->indexKnownSpecialCells();
}

// Takes whole block coordinates and sets the target on the terrain at that point, so the height
// follows from x and y and is not for the caller to give.
void Game::centreMapOn(int32_t x, int32_t y)
{
    const float h = world->terrainHeight(x, y, 0);
    mapTarget = {fixedFromInt(x), fixedFromInt(y), fixedFromFloat(h)};
    mapViewMoved = true;
}

} // namespace zarn
