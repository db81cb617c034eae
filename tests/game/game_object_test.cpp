#include "core/records/creature.h"
#include "core/storage/character_store.h"
#include "game/game.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

using zarn::Game;
using zarn::ThreadSlot;

// Cuts out the steps from first to last, both included. The search for last begins at first, so an
// earlier occurrence of last does not count. When either is missing the result is empty.
std::vector<std::string> between(const std::vector<std::string>& steps, const std::string& first,
                                 const std::string& last)
{
    auto begin = std::find(steps.begin(), steps.end(), first);
    auto end = std::find(begin, steps.end(), last);
    if (begin == steps.end() || end == steps.end())
        return {};
    return {begin, end + 1};
}

TEST(GameObject, ConstructionFollowsItsStepsInOrder)
{
    GameRig rig;
    rig.start();
    const std::vector<std::string> expected = {
        "key names", "speech", "interface", "host", "client", "peer requests registered", "controls read",
        "world initialised", "preload sounds", "load characters", "create iface", "controls applied",
        "local player", "start chunk", "start generation", "client linked to host", "start host", "start map",
        "start ai", "start music",
    };
    // The whole log is compared, diagnostic lines included, so one extra, missing or swapped step
    // fails the test.
    EXPECT_EQ(rig.log.steps(), expected);

    Game& game = *rig.game;
    EXPECT_TRUE(game.running);
    EXPECT_EQ(game.interface.game, &game);
    EXPECT_EQ(game.client.localHost, &game.host);
    EXPECT_NE(game.host.localClient, nullptr);
    EXPECT_TRUE(game.p2pSessionRequestCallback.isRegistered());
    EXPECT_EQ(rig.world.seed(), 123);
    EXPECT_EQ(rig.world.name(), "world");
    EXPECT_EQ(game.cameraAngles, (std::array<double, 3>{90, 0, 180}));
    EXPECT_EQ(game.cameraTargetAngles, (std::array<double, 3>{90, 0, 180}));
    EXPECT_FLOAT_EQ(game.cameraDistance, 8.0f);
    EXPECT_EQ(game.mapZoom, 3);
    EXPECT_FLOAT_EQ(game.craftingProgress, -1.0f);
    // The controls file holds every binding after a start.
    std::ifstream controls("controls.cfg");
    EXPECT_TRUE(controls.good());
}

TEST(GameObject, DestructionWaitsForEachThreadInOrder)
{
    GameRig rig;
    zarn::GameSetup setup;
    // Each stand-in worker ends only once the game says it waits for it, so
    // a wrong order would leave the trace out of step.
    setup.threadBody = [&rig](Game& game, ThreadSlot slot) {
        // Destruction has to clear running before this loop ends. Until then the worker logs
        // nothing, which keeps the trace free of lines that depend on scheduling.
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string name = zarn::threadName(slot);
        // The wait matches the exact text of the game's line, and looks through the steps already
        // logged too, so a line that came before the wait is not missed.
        rig.log.waitFor("waiting for " + name + " thread...");
        rig.log.add("end " + name);
        return true;
    };
    rig.start({}, setup);
    // Drops the construction steps, so that the comparison below starts with the teardown.
    rig.log.clear();
    rig.game.reset();
    const std::vector<std::string> expected = {
        "waiting for music thread...", "end music", "joined music", "stop music", "music stopped",
        "waiting for ai thread...", "end ai", "joined ai",
        "waiting for generation thread...", "end generation", "joined generation",
        "waiting for chunk thread...", "end chunk", "joined chunk",
        "waiting for host thread...", "end host", "joined host",
        "waiting for map thread...", "end map", "joined map",
        "waiting for receive thread...", "waiting for send thread...", "destroyed",
    };
    EXPECT_EQ(rig.log.steps(), expected);
}

TEST(GameObject, LocalPlayerExistsWithoutAnySavedCharacter)
{
    GameRig rig;
    rig.start();
    const zarn::Creature* player = rig.world.localPlayer;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->id, 1);
    EXPECT_EQ(player->entity.level, 1);
    EXPECT_EQ(player->entity.classId, 1);
    EXPECT_EQ(player->entity.kind, zarn::creature_kind::kPlayer);
    EXPECT_STRNE(player->entity.name, "");
    EXPECT_EQ(player->entity.equipment[zarn::kSlotLeftHand].type, 3);
    EXPECT_EQ(player->entity.equipment[zarn::kSlotRightHand].material, 1);
    // Compared with the computed maximum, so the player must start at full health whatever that
    // maximum is.
    EXPECT_FLOAT_EQ(player->entity.health, player->maxHitPoints());
    EXPECT_NE(player->player, nullptr);
    EXPECT_EQ(rig.game->characterSlot, -1);
    EXPECT_TRUE(rig.game->characters.empty());
}

TEST(GameObject, FrameUsesAtMostOneSecond)
{
    GameRig rig;
    rig.start();
    // The pairs sit on both sides of the limit: 999.5 and 1000 pass unchanged, while 5000 is cut
    // to 1000.
    for (const auto& [given, used] : {std::pair{16.0, 16.0}, {999.5, 999.5}, {1000.0, 1000.0}, {5000.0, 1000.0}}) {
        rig.game->update(given);
        EXPECT_EQ(rig.game->lastFrameMs, used) << given;
    }
    EXPECT_EQ(rig.game->frames, 4u);
}

// Characters stored under "0" … by the store the game reads, with the count
// and slot the save claims.
void storeCharacters(int32_t stored, std::optional<int32_t> count, std::optional<int32_t> slot)
{
    zarn::CharacterStore store;
    // A failed ASSERT leaves only this helper; the test that called it goes on with the failure
    // recorded.
    ASSERT_TRUE(store.open());
    for (int32_t i = 0; i < stored; ++i) {
        zarn::Creature character(1);
        character.entity.kind = zarn::creature_kind::kPlayer;
        // Level and name both carry the index, so a test can tell which record was loaded: index 1
        // gives level 11 and "hero1".
        character.entity.level = 10 + i;
        character.player = std::make_unique<zarn::PlayerRecord>();
        zarn::setEntityName(character.entity.name, ("hero" + std::to_string(i)).c_str());
        ASSERT_TRUE(store.save(i, character));
    }
    // Without a value nothing is written, which is how the "no save" case differs from a stored
    // count of 0.
    if (count) {
        ASSERT_TRUE(store.saveCount(*count));
    }
    if (slot) {
        ASSERT_TRUE(store.saveSlot(*slot));
    }
}

TEST(GameObject, StoredCharacterCountIsCappedAndReadingStopsAtTheFirstMissingOne)
{
    struct Case {
        const char* what;
        int32_t stored;
        std::optional<int32_t> count;
        size_t loaded;
    };
    // The expected number is the smaller of count and stored, and never below 0: a count of 5 over
    // 2 records loads 2, a count of 2 over 3 loads 2, and -4 loads none.
    const Case cases[] = {
        {"no save", 0, std::nullopt, 0},
        {"a count of 0", 2, 0, 0},
        {"as many as stored", 3, 3, 3},
        {"fewer than stored", 3, 2, 2},
        {"more than stored", 2, 5, 2},
        {"a count no player reaches", 2, 2147483647, 2},
        {"a negative count", 2, -4, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own rig and with it a new folder, so records of the case before
        // cannot be read.
        GameRig rig;
        storeCharacters(c.stored, c.count, std::nullopt);
        rig.start();
        // Has to stop the test on a mismatch, because the loop below indexes up to the expected
        // size.
        ASSERT_EQ(rig.game->characters.size(), c.loaded) << c.what;
        for (size_t i = 0; i < c.loaded; ++i)
            EXPECT_EQ(rig.game->characters[i]->entity.level, int32_t(10 + i)) << c.what;
    }
}

TEST(GameObject, SavedSlotIsLoadedIntoTheLocalPlayer)
{
    GameRig rig;
    storeCharacters(3, 3, 1);
    rig.start();
    EXPECT_EQ(rig.game->characterSlot, 1);
    ASSERT_NE(rig.world.localPlayer, nullptr);
    EXPECT_STREQ(rig.world.localPlayer->entity.name, "hero1");
    EXPECT_EQ(rig.world.localPlayer->entity.level, 11);
    EXPECT_EQ(rig.world.localPlayer->id, 1);
}

TEST(GameObject, MusicThreadFollowsTheWantedTrackAndStopsWithTheGame)
{
    GameRig rig;
    zarn::GameSetup setup;
    setup.threadBody = [](Game& game, ThreadSlot slot) {
        // Returning false leaves the music slot to the game's own loop, while the other slots idle
        // here until running is cleared.
        if (slot == ThreadSlot::music)
            return false;
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    rig.start({}, setup);
    {
        // The guard ends with this block, before the wait below, so the lock is not held while the
        // test waits for the music worker to act on the request.
        std::lock_guard guard(rig.game->musicLock);
        rig.game->wantedMusic = "Music/plains.ogg";
    }
    rig.log.waitFor("play Music/plains.ogg");
    rig.game.reset();
    const auto steps = rig.log.steps();
    const auto end = between(steps, "waiting for music thread...", "music stopped");
    EXPECT_EQ(end, (std::vector<std::string>{"waiting for music thread...", "joined music", "stop music",
                                             "music stopped"}));
}

} // namespace
