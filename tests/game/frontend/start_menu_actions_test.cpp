/*
 * Drives the start menu's actions as its buttons would and checks what they leave behind: the
 * screen shown, the character and world lists in memory, the records in the databases and the
 * files in the save folder. A fixture runs the game on a headless engine, fills in the labels and
 * calls the game's actions. Characters are told apart by their money and worlds by their seed, so
 * a test can see which record ended up under which key. Creating a world only states a wish;
 * followWantedWorld then switches to it, and the last test calls that from two threads at once.
 */
#include "core/records/creature.h"
#include "core/storage/byte_buffer.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A game on a headless scene engine, so that its front-end screens exist.
struct FrontEnd {
    // Created before the rig starts, because the game builds its screens on it.
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;
    zarn::Game* game = nullptr;
    zarn::Interface* ui = nullptr;

    FrontEnd()
    {
        rig.startOnEngine(*engine);
        game = rig.game.get();
        ui = &game->interface;
    }
    // The game goes first, while the engine that its screens were built on still exists.
    ~FrontEnd()
    {
        rig.game.reset();
        engine.reset();
    }
    // Returns every visible screen, so comparing with a list of one also proves that the other
    // four are hidden.
    std::vector<quoral::Node*> shownScreens() const
    {
        std::vector<quoral::Node*> shown;
        for (quoral::Node* r : {ui->startMenuRoot, ui->characterSelectionRoot, ui->characterCreationRoot,
                                ui->worldSelectionRoot, ui->newWorldRoot})
            if (r->isVisible())
                shown.push_back(r);
        return shown;
    }
    void showOnly(quoral::Node* screen)
    {
        for (quoral::Node* r : {ui->startMenuRoot, ui->characterSelectionRoot, ui->characterCreationRoot,
                                ui->worldSelectionRoot, ui->newWorldRoot})
            r->setVisible(r == screen);
    }
    // A new character of that name and money, made through the buttons.
    void makeCharacter(const std::u16string& name, int32_t money)
    {
        showOnly(ui->characterSelectionRoot);
        // The row after the last character is the empty one, and selecting it starts a new
        // character.
        ui->selectedCharacter = int32_t(game->characters.size());
        game->selectCharacter();
        // The name and the money are set between selecting and creating: selecting makes the new
        // character, and creating stores it as it then stands.
        ui->characterNameLabel->setText(u"edit", name, true);
        {
            // The scope ends the lock before createCharacter is called.
            std::lock_guard guard(rig.world.mainMutex());
            rig.world.localPlayer->inventory.money = money;
        }
        game->createCharacter();
    }
    // Reads the record back from the database, not from the list in memory, and gives -1 when no
    // character can be loaded under that key.
    int32_t storedMoney(int32_t index)
    {
        zarn::Creature loaded(0);
        // Attached before loading, so that the player's part of the record has somewhere to go.
        loaded.player = std::make_unique<zarn::PlayerRecord>();
        return game->loadCharacter(index, loaded) ? loaded.inventory.money : -1;
    }
    // Reads the stored number of characters when count is true, otherwise the stored slot. The -9
    // is a value no test expects, so a load that writes nothing is noticed.
    int32_t stored(bool count)
    {
        int32_t value = -9;
        if (count)
            game->charactersDatabase.loadCount(value);
        else
            game->charactersDatabase.loadSlot(value);
        return value;
    }
    // Leaves the world as the wanted one; the game's world changes only when followWantedWorld
    // runs.
    void makeWorld(const std::u16string& name, const std::u16string& seed)
    {
        showOnly(ui->newWorldRoot);
        ui->worldNameLabel->setText(u"edit", name, true);
        ui->worldSeedLabel->setText(u"edit", seed, true);
        game->createWorld();
    }
};

TEST(StartMenuActions, BackWalksTheScreenChainAndNotesTheFrontEnd)
{
    FrontEnd f;
    ASSERT_NE(f.ui->startMenuRoot, nullptr);
    EXPECT_TRUE(f.game->frontEndShown);
    // frontEndShown turns false only on the step that arrives at the world selection. Going back
    // from the start menu stays there.
    const struct {
        quoral::Node* from;
        quoral::Node* to;
        bool frontEnd;
    } steps[] = {
        {f.ui->newWorldRoot, f.ui->worldSelectionRoot, false},
        {f.ui->worldSelectionRoot, f.ui->characterSelectionRoot, true},
        {f.ui->characterCreationRoot, f.ui->characterSelectionRoot, true},
        {f.ui->characterSelectionRoot, f.ui->startMenuRoot, true},
        {f.ui->startMenuRoot, f.ui->startMenuRoot, true},
    };
    for (const auto& step : steps) {
        // Each step sets its own starting screen, so a failed step does not upset the ones after
        // it.
        f.showOnly(step.from);
        f.game->goBack();
        EXPECT_EQ(f.shownScreens(), std::vector<quoral::Node*>{step.to});
        EXPECT_EQ(f.game->frontEndShown.load(), step.frontEnd);
    }
}

TEST(StartMenuActions, ANewCharacterStartsAtTheWorldsStartWithItsKit)
{
    FrontEnd f;
    f.showOnly(f.ui->characterSelectionRoot);
    f.ui->selectedCharacter = 0; // the empty row: there are no characters
    f.game->selectCharacter();
    EXPECT_EQ(f.shownScreens(), std::vector<quoral::Node*>{f.ui->characterCreationRoot});
    EXPECT_TRUE(f.game->frontEndShown);
    std::lock_guard guard(f.rig.world.mainMutex());
    const zarn::Creature& player = *f.rig.world.localPlayer;
    const auto& cell = player.entity.startCell;
    // Positions count 65536 to a unit and a start cell is 16 units wide: for a cell x of 2 this is
    // (2 * 16 + 8) * 65536 = 2621440. The widening to 64 bits comes before the multiplication, as
    // larger cells would overflow 32.
    EXPECT_EQ(player.entity.position.x, (int64_t(cell[0]) * 16 + 8) * 65536);
    EXPECT_EQ(player.entity.position.y, (int64_t(cell[1]) * 16 + 32) * 65536);
    // The height is taken at the very point used for x and y, so the character stands on the
    // ground there.
    const float ground = f.rig.world.terrainHeight(cell[0] * 16 + 8, cell[1] * 16 + 32, 0);
    EXPECT_EQ(player.entity.position.z, int64_t(ground * 65536.0f));
    EXPECT_EQ(player.entity.classId, 1);
    EXPECT_EQ(player.entity.equipment[zarn::kSlotRightHand].subtype, 17); // the warrior's greatmace
    EXPECT_FLOAT_EQ(player.entity.health, player.maxHitPoints());
    EXPECT_EQ(player.player->items.size(), 20u);
    // A new character is seen from angle 0, while a saved one that is selected gets 180.
    EXPECT_EQ(f.game->cameraAngles[2], 0.0);
    EXPECT_EQ(f.game->cameraTargetDistance, 8.0f);
}

TEST(StartMenuActions, CreatingWritesCountSlotAndKeyWithTheNameCut)
{
    FrontEnd f;
    // Twenty letters are typed and the first fifteen are kept.
    f.makeCharacter(u"Abcdefghijklmnopqrst", 11);
    EXPECT_EQ(f.stored(true), 1);
    EXPECT_EQ(f.stored(false), 0);
    // The slot in memory and the stored one must agree, and both name the character just made.
    EXPECT_EQ(f.game->characterSlot, 0);
    EXPECT_EQ(f.storedMoney(0), 11);
    ASSERT_EQ(f.game->characters.size(), 1u);
    EXPECT_STREQ(f.game->characters[0]->entity.name, "Abcdefghijklmno");
    EXPECT_FALSE(f.game->frontEndShown);
    EXPECT_TRUE(f.ui->helpWidget->node->isVisible());
    EXPECT_EQ(f.shownScreens(), std::vector<quoral::Node*>{f.ui->worldSelectionRoot});
    // The second character takes the next key and becomes the selected one; the first keeps key 0.
    f.makeCharacter(u"Second", 22);
    EXPECT_EQ(f.stored(true), 2);
    EXPECT_EQ(f.stored(false), 1);
    EXPECT_EQ(f.storedMoney(1), 22);
}

TEST(StartMenuActions, DeletingRenumbersTheKeysAndTheSlot)
{
    // Keys have no gaps, so those after a deleted one move down. With money 100, 101 and 102 and
    // row 1 deleted, 102 moves to key 1 and a slot of 2 becomes 1. A slot of -1 means that no
    // character is selected.
    const struct {
        int32_t characters, deleted, slotBefore;
        std::vector<int32_t> moneyLeft;
        int32_t slotAfter;
    } cases[] = {
        {3, 1, 2, {100, 102}, 1},  // the last one moves down a key, the slot with it
        {3, 1, 1, {100, 102}, -1}, // the selected one goes
        {1, 0, 0, {}, -1},         // the only one
        {2, 5, 1, {100, 101}, 1},  // a stale row deletes nothing
        {2, -1, 1, {100, 101}, 1},
    };
    for (const auto& c : cases) {
        // A fresh game for each case, since the keys left by one would shift the next.
        FrontEnd f;
        for (int32_t i = 0; i < c.characters; ++i)
            f.makeCharacter(u"C", 100 + i);
        {
            std::lock_guard guard(f.rig.world.mainMutex());
            // Set by hand because creating the characters leaves the slot on the last one.
            f.game->characterSlot = c.slotBefore;
        }
        f.ui->selectedCharacter = c.deleted;
        f.game->deleteCharacter();
        EXPECT_EQ(f.stored(true), int32_t(c.moneyLeft.size())) << c.deleted;
        EXPECT_EQ(f.game->characters.size(), c.moneyLeft.size());
        for (size_t k = 0; k < c.moneyLeft.size(); ++k) {
            EXPECT_EQ(f.storedMoney(int32_t(k)), c.moneyLeft[k]) << c.deleted << " key " << k;
            EXPECT_EQ(f.game->characters[k]->inventory.money, c.moneyLeft[k]);
        }
        // The old last key must be gone after the shift, or the same character would be stored
        // twice.
        EXPECT_EQ(f.storedMoney(int32_t(c.moneyLeft.size())), -1) << "no key past the list";
        EXPECT_EQ(f.game->characterSlot, c.slotAfter) << c.deleted;
        EXPECT_EQ(f.stored(false), c.slotAfter);
    }
}

TEST(StartMenuActions, SelectingASavedCharacterLoadsItAndStoresTheSlot)
{
    FrontEnd f;
    // The second character is the one in play when the first is chosen, so the name and money
    // below can only come from loading.
    f.makeCharacter(u"First", 5);
    f.makeCharacter(u"Second", 6);
    f.showOnly(f.ui->characterSelectionRoot);
    f.ui->selectedCharacter = 0;
    f.game->selectCharacter();
    // The world to play it in is chosen next.
    EXPECT_EQ(f.shownScreens(), std::vector<quoral::Node*>{f.ui->worldSelectionRoot});
    EXPECT_FALSE(f.game->frontEndShown);
    EXPECT_EQ(f.stored(false), 0);
    std::lock_guard guard(f.rig.world.mainMutex());
    EXPECT_STREQ(f.rig.world.localPlayer->entity.name, "First");
    EXPECT_EQ(f.rig.world.localPlayer->inventory.money, 5);
    EXPECT_EQ(f.game->cameraAngles[2], 180.0);
}

TEST(StartMenuActions, ANewWorldIsListedStoredAndEntered)
{
    FrontEnd f;
    // Only the leading number of the seed text counts, so this asks for 77.
    f.makeWorld(u"Mine", u"  77abc");
    EXPECT_TRUE(f.shownScreens().empty());
    ASSERT_EQ(f.game->worlds.size(), 1u);
    EXPECT_EQ(f.game->selectedWorld, 0);
    EXPECT_EQ(f.game->worlds[0]->seed, 77);
    EXPECT_EQ(f.game->wantedWorldSeed, 77);
    EXPECT_EQ(f.game->wantedWorldName, "Mine");
    zarn::ByteBuffer bytes;
    // The key of a world's record is its place in the list written as text.
    ASSERT_TRUE(f.game->worldsDatabase.get("0", bytes));
    const auto stored = zarn::Game::readWorldRecord(bytes.data);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Mine");
    EXPECT_EQ(stored->seed, 77);
    // The world follows what was asked for.
    f.game->followWantedWorld();
    EXPECT_EQ(f.rig.world.seed(), 77);
    EXPECT_EQ(f.rig.world.name(), "Mine");
}

// The kit is made on the creation screen, before the world is chosen; the
// inventory opens on the land the character stands in, so the kit must be of
// the land of its start in the world entered, or the inventory opens empty.
TEST(StartMenuActions, ANewCharactersKitBelongsToTheLandItStartsIn)
{
    // The order is the point: the kit exists before the world with seed 77 is asked for, so its
    // land has to be brought up to date when that world is entered.
    FrontEnd f;
    f.makeCharacter(u"Kit", 0);
    f.makeWorld(u"Far", u"77");
    f.game->followWantedWorld();
    // A unique_lock, because it has to be released before the inventory is opened below.
    std::unique_lock guard(f.rig.world.mainMutex());
    zarn::Creature& player = *f.rig.world.localPlayer;
    const zarn::GridPoint land = f.rig.world.biomeCellAtPosition(player.entity.position);
    EXPECT_EQ(player.entity.currentLand, (std::array<int32_t, 2>{land.x, land.y}));
    std::vector<const zarn::Item*> kit = {&player.entity.equipment[zarn::kSlotRightHand],
                                          &player.entity.equipment[zarn::kSlotChest]};
    for (const zarn::ItemStack& stack : player.inventory.bags[0])
        if (stack.count > 0)
            kit.push_back(&stack.item);
    // Checked before the loop, which would otherwise pass on an empty kit.
    ASSERT_EQ(kit.size(), 5u); // the warrior's greatmace, armour, two swords and a shield
    for (const zarn::Item* item : kit) {
        EXPECT_EQ(item->cellX, land.x) << int(item->type) << ":" << item->subtype;
        EXPECT_EQ(item->cellY, land.y) << int(item->type) << ":" << item->subtype;
    }
    // The interface is called without the world's lock held by this thread.
    guard.unlock();
    f.ui->toggleInventory();
    ASSERT_TRUE(f.ui->inventoryWidget->node->isVisible());
    // The window opens on the land whose cell the kit carries, which is what makes the items
    // appear in it.
    EXPECT_EQ(f.ui->inventoryWidget->shownBiomeCell, (std::pair<int32_t, int32_t>{land.x, land.y}));
}

TEST(StartMenuActions, ANameThatCouldLeaveTheSaveFolderMakesNoWorld)
{
    FrontEnd f;
    // The refusal leaves everything as it was: no entry in the list, the same screen and the
    // wanted name the game began with.
    f.makeWorld(u"../../escape", u"1");
    EXPECT_TRUE(f.game->worlds.empty());
    EXPECT_EQ(f.shownScreens(), std::vector<quoral::Node*>{f.ui->newWorldRoot});
    EXPECT_EQ(f.game->wantedWorldName, "world");
}

TEST(StartMenuActions, DeletingAWorldRemovesItsFilesInsideTheSaveFolderAlone)
{
    FrontEnd f;
    f.makeWorld(u"One", u"1");
    f.makeWorld(u"Two", u"2");
    f.makeWorld(u"Three", u"3");
    // A list written before names were checked may hold any name: with the
    // plain name joined to the path, this one deletes "victim.db" beside the
    // save folder.
    auto old = std::make_unique<zarn::WorldInfo>();
    old->name = "x/../../victim";
    // The list is now One, the old name, Two, Three. The entry is put in memory only, as the
    // buttons would refuse its name.
    f.game->worlds.insert(f.game->worlds.begin() + 1, std::move(old));
    const fs::path save = f.rig.folder.path() / "Save";
    // Without this folder the plain path Save/world_x/../../victim.db would not resolve, and
    // victim.db would survive for the wrong reason.
    fs::create_directories(save / "world_x");
    std::ofstream(f.rig.folder.path() / "victim.db") << "not the game's";
    // The file name that belongs to the old entry: each slash is written as _2F and each dot as
    // _2E, so the whole name stays one file inside the save folder.
    const fs::path own = save / ("world_x_2F_2E_2E_2F_2E_2E_2Fvictim.db");
    std::ofstream(own) << "the world's";
    std::ofstream(save / "map_Two.db") << "the map";

    f.game->selectedWorld = 1;
    f.game->deleteWorld();
    EXPECT_TRUE(fs::exists(f.rig.folder.path() / "victim.db"));
    EXPECT_FALSE(fs::exists(own));
    // Nothing is selected after a deletion, so a repeated press cannot remove the next world.
    EXPECT_EQ(f.game->selectedWorld, -1);

    // Two has moved down from row 2 to row 1. Its map file must go along with it.
    f.game->selectedWorld = 1; // "Two"
    f.game->deleteWorld();
    EXPECT_FALSE(fs::exists(save / "map_Two.db"));
    // Past the end of the list, so this call must leave both remaining worlds alone.
    f.game->selectedWorld = 7; // stale
    f.game->deleteWorld();
    ASSERT_EQ(f.game->worlds.size(), 2u);

    // The records moved down with their entries.
    f.game->loadWorlds((save / "worlds.db").string());
    ASSERT_EQ(f.game->worlds.size(), 2u);
    EXPECT_EQ(f.game->worlds[0]->name, "One");
    EXPECT_EQ(f.game->worlds[1]->name, "Three");
    EXPECT_EQ(f.game->worlds[1]->seed, 3);
}

TEST(StartMenuActions, TheWorldListToggleNamesTheOtherList)
{
    FrontEnd f;
    quoral::Node* button = f.ui->worldListToggleButton;
    // The text is read anew on each call, because the toggle replaces it.
    const auto buttonText = [&] { return button->getText(button->name, true); };
    // The button names the list it would switch to. Its first text has a capital W, while those
    // set by the toggle have a small one, and the comparison is exact.
    EXPECT_EQ(buttonText(), u"Multiplayer Worlds...");
    int rebuilt = 0;
    // Takes the place of the hook that rebuilds the rows, so that the test can count one call for
    // each toggle.
    f.game->frontEndHooks.rebuildWorldList = [&](zarn::Game&) { ++rebuilt; };
    f.game->toggleWorldList();
    EXPECT_TRUE(f.ui->showOnlineWorlds);
    EXPECT_EQ(buttonText(), u"Singleplayer worlds...");
    f.game->toggleWorldList();
    EXPECT_FALSE(f.ui->showOnlineWorlds);
    EXPECT_EQ(buttonText(), u"Multiplayer worlds...");
    EXPECT_EQ(rebuilt, 2);
}

TEST(StartMenuActions, ReturningToTheMenuSavesAndClosesTheWindows)
{
    FrontEnd f;
    f.makeCharacter(u"Hero", 1);
    {
        std::lock_guard guard(f.rig.world.mainMutex());
        // Changed only on the player in the world, so finding 999 in the database and in the list
        // proves that returning to the menu saved it.
        f.rig.world.localPlayer->inventory.money = 999;
    }
    f.ui->inventoryWidget->node->setVisible(true);
    f.ui->worldMapOpen = true;
    f.game->returnToMenu();
    EXPECT_EQ(f.storedMoney(0), 999);
    EXPECT_EQ(f.game->characters[0]->inventory.money, 999);
    EXPECT_TRUE(f.ui->startMenuRoot->isVisible());
    EXPECT_FALSE(f.ui->inventoryWidget->node->isVisible());
    EXPECT_FALSE(f.ui->worldMapOpen);
    EXPECT_TRUE(f.game->frontEndShown);
}

TEST(StartMenuActions, CentringTheMapSetsTheViewTarget)
{
    GameRig rig;
    rig.start();
    // Works without an engine, as only the view target changes. Units become fixed point: 10 *
    // 65536 is 655360 and -3 * 65536 is -196608, with the height taken from the ground at that
    // point.
    rig.game->centreMapOn(10, -3);
    EXPECT_EQ(rig.game->mapTarget.x, 655360);
    EXPECT_EQ(rig.game->mapTarget.y, -196608);
    EXPECT_EQ(rig.game->mapTarget.z, int64_t(rig.world.terrainHeight(10, -3, 0) * 65536.0f));
    EXPECT_TRUE(rig.game->mapViewMoved);
}

} // namespace

// The front end's new world enters it on the main thread while the
// generation thread follows the wanted world too: the two must not switch
// the worlds (and their save files) over each other.
TEST(StartMenuActionsThreads, TwoThreadsFollowingANewWorldSwitchItOnce)
{
    FrontEnd f;
    for (int round = 0; round < 6; ++round) {
        // Gives the seeds 40 to 45, a new one each round, so that every round asks for a real
        // switch. More than ten rounds would run past the digits.
        const std::u16string seed = u"4" + std::u16string(1, char16_t(u'0' + round));
        f.makeWorld(u"W" + seed, seed);
        // Both threads ask for the same switch at once; whichever comes second must find it done
        // and leave the world intact.
        std::thread worker([&] { f.game->followWantedWorld(); });
        f.game->followWantedWorld();
        // Joined before the checks, so that neither thread is still switching when the worlds are
        // read.
        worker.join();
        std::lock_guard guard(f.rig.world.mainMutex());
        ASSERT_EQ(f.rig.world.seed(), 40 + round);
        ASSERT_EQ(f.rig.world.name(), "W" + std::string(1, '4') + char('0' + round));
        // The host's world has a mutex of its own and must have followed to the same seed. Both
        // locks end with the round, before the next world is made.
        std::lock_guard host(f.game->host.world.mainMutex());
        ASSERT_EQ(f.game->host.world.seed(), 40 + round);
    }
}
