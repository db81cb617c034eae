// The game's frame on a world without models or a device: what it does to
// the world, the camera, the windows and the event batches.
#include "tests/game/game_rig.h"

#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/question_box.h"
#include "world/zone.h"

#include <cmath>

namespace zarn {
namespace {

// Runs whole game frames on a small world of empty zones and checks what each frame leaves behind
// in the world, the camera, the windows, the sounds and the event batches. Tests set input through
// the action states, the stick or the scene's mouse button, replace parts of the frame with hooks
// that count or record, and then step time by hand. A key counts as pressed when a frame sees it
// down after one that saw it up, so tests run a frame between presses. The closing sound test
// builds its own game around a recording audio engine instead of using the rig.
struct FrameRig : GameRig {
    // With an interface the game builds its screens on a headless scene
    // engine, which shows the start menu first.
    explicit FrameRig(Options options = {}, bool withInterface = false)
    {
        if (withInterface) {
            scene = std::make_unique<quoral::Engine>();
            startOnEngine(*scene, options);
        } else {
            start(options);
        }
        // Open ground round the player: no zone reads as solid.
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy)
                world.insertZone(new Zone(&world, zx, zy));
        player().entity.position = {int64_t(32.5 * 65536), int64_t(32.5 * 65536), int64_t(10 * 65536)};
        game->windowWidth = 1600;
        game->windowHeight = 900;
    }
    // The scene is a member of this struct and would be destroyed before the base's game, which
    // was started on it by reference. Resetting the game first keeps the engine alive until the
    // game is gone.
    ~FrameRig() { game.reset(); }
    Creature& player() { return *world.localPlayer; }
    Interface& ui() { return game->interface; }
    // Sets the held state only; nothing reacts until the next frame reads it.
    void press(Action action, bool down) { game->actionStates[size_t(action)] = down ? 1 : 0; }
    void frame(double ms = 16) { game->update(ms); }
    // Leaves the front end for play.
    void play()
    {
        for (quoral::Node* root : {ui().startMenuRoot, ui().characterSelectionRoot, ui().characterCreationRoot})
            root->setVisible(false);
    }
    std::unique_ptr<quoral::Engine> scene;
};

TEST(FrameUpdate, TheWorldAdvancesAtMostASecondPerFrameAndOnlyWhenItIsTheWantedOne)
{
    FrameRig rig;
    const float before = rig.world.elapsedMs;
    rig.frame(17);
    EXPECT_FLOAT_EQ(rig.world.elapsedMs - before, 17);
    // Of the 5000 ms only 1000 count, so the total is 17 + 1000 = 1017, and the frame length the
    // game records is the shortened one.
    rig.frame(5000);
    EXPECT_FLOAT_EQ(rig.world.elapsedMs - before, 1017);
    EXPECT_EQ(rig.game->lastFrameMs, 1000);

    // Another world asked for: this one stands still until it is replaced.
    rig.game->wantedWorldSeed = rig.world.seed() + 1;
    rig.frame(100);
    EXPECT_FLOAT_EQ(rig.world.elapsedMs - before, 1017);
}

TEST(FrameUpdate, TheFrameHoldsTheWorldsLockAndReleasesIt)
{
    FrameRig rig;
    bool heldInFrame = false;
    rig.game->frameHooks.updateInterface = [&](Game& game, double) {
        // The attempt is made from a second thread because a try_lock by the thread that already
        // holds the lock would prove nothing about it.
        std::thread other([&] {
            heldInFrame = !game.world->mainMutex().try_lock();
            // Getting the lock here means the test has failed, but it must still be released by
            // the thread that took it, or the world would stay locked.
            if (!heldInFrame)
                game.world->mainMutex().unlock();
        });
        // Joining inside the hook makes the attempt happen while the frame is still running, and
        // makes the flag readable afterwards without a race.
        other.join();
    };
    rig.frame();
    EXPECT_TRUE(heldInFrame);
    std::thread after([&] {
        // A failed assertion returns from this lambda only, which skips the unlock of a lock that
        // was never taken.
        ASSERT_TRUE(rig.world.mainMutex().try_lock());
        rig.world.mainMutex().unlock();
    });
    after.join();
}

TEST(FrameUpdate, AZoomKeyChangesTheZoomOncePerPress)
{
    FrameRig rig;
    rig.game->mapZoom = 3;
    rig.press(ButtonZoomIn, true);
    for (int i = 0; i < 4; ++i)
        rig.frame();
    EXPECT_EQ(rig.game->mapZoom, 2);
    rig.press(ButtonZoomIn, false);
    // This frame has to see the key up; without it the next press would look like the same one
    // still held.
    rig.frame();
    rig.press(ButtonZoomIn, true);
    rig.frame();
    EXPECT_EQ(rig.game->mapZoom, 1);
    rig.press(ButtonZoomIn, false);
    rig.press(ButtonZoomOut, true);
    // The key is down on every even turn, which makes ten separate presses. From level 1 they
    // would lead to 11, so the result of 8 shows the upper limit at work.
    for (int i = 0; i < 20; ++i) {
        rig.press(ButtonZoomOut, i % 2 == 0);
        rig.frame();
    }
    EXPECT_EQ(rig.game->mapZoom, 8) << "clamped to the nine levels";
}

TEST(FrameUpdate, OnTheStartMenuTheCameraCirclesTheCharacterAndNothingIsControlled)
{
    FrameRig rig({}, true);
    int controlled = 0;
    rig.game->frameHooks.controlPlayer = [&](Game&, double, std::vector<TargetCandidate>&) { ++controlled; };
    ASSERT_TRUE(rig.ui().startMenuRoot->isVisible());
    const double yaw = rig.game->cameraTargetAngles[2];
    // The longest step a frame accepts, in which the yaw target turns by 3 degrees.
    rig.frame(1000);
    EXPECT_NEAR(rig.game->cameraTargetAngles[2] - yaw, 3.0, 1e-9);
    EXPECT_EQ(rig.game->cameraTargetAngles[0], 110);
    EXPECT_EQ(rig.game->cameraTargetDistance, 12);
    EXPECT_EQ(rig.player().entity.action, 157);
    // The player control hook must stay unused while the menu is up; the single call counted
    // further down comes from the first frame of play.
    EXPECT_EQ(controlled, 0);
    // The focus sits a block above the character.
    EXPECT_EQ(rig.game->cameraFocus.z, rig.player().entity.position.z + 65536);

    rig.play();
    rig.frame();
    EXPECT_EQ(rig.player().entity.action, 0);
    EXPECT_EQ(controlled, 1);
}

TEST(FrameUpdate, TheLampBurnsAtNightInTheFrontEnd)
{
    FrameRig rig({}, true);
    rig.play();
    rig.ui().characterSelectionRoot->setVisible(true);
    struct Case {
        float hour;
        bool lamp;
    } cases[] = {{3, true}, {12, false}, {20, true}, {5, false}};
    for (const Case& c : cases) {
        rig.world.worldState.timeOfDay = c.hour * 3600000.0f;
        // A step of 1 ms keeps the clock practically on the hour being tested. The order of cases
        // matters too: 12 and 5 each follow an hour with the lamp lit, so the frame has to clear
        // the bit as well as set it.
        rig.frame(1);
        EXPECT_EQ((rig.player().stateFlags() & 1) != 0, c.lamp) << c.hour << ":00";
        EXPECT_NE(rig.player().stateFlags() & 0x80, 0) << "the front-end bit";
    }
    // In play the lamp is the player's own.
    rig.ui().characterSelectionRoot->setVisible(false);
    // Noon is when the front end would put the lamp out, so a bit set by hand that survives the
    // frame shows the rule no longer applies.
    rig.world.worldState.timeOfDay = 12 * 3600000.0f;
    rig.player().stateFlags() |= 1;
    rig.frame(1);
    EXPECT_NE(rig.player().stateFlags() & 1, 0);
    EXPECT_EQ(rig.player().stateFlags() & 0x80, 0);
}

TEST(FrameUpdate, WindowKeysToggleOnTheirPressAndMovingClosesTheWindows)
{
    FrameRig rig({}, true);
    rig.play();
    Interface& ui = rig.ui();
    rig.press(ButtonInventory, true);
    rig.frame();
    // A second frame with the key still down: toggling on the held state rather than on the press
    // would close the window again here.
    rig.frame();
    EXPECT_TRUE(isShown(ui.inventoryWidget)) << "held, it stays open";
    EXPECT_TRUE(rig.game->inventoryScreenVisible);
    rig.press(ButtonInventory, false);
    rig.press(ButtonWorldMap, true);
    rig.press(ButtonCraftingMenu, true);
    rig.press(ButtonRingMenu, true);
    rig.frame();
    EXPECT_TRUE(ui.worldMapOpen);
    EXPECT_TRUE(isShown(ui.craftingWidget));
    EXPECT_TRUE(rig.game->ringMenuVisible);
    rig.press(ButtonWorldMap, false);
    rig.press(ButtonCraftingMenu, false);
    rig.press(ButtonRingMenu, false);

    // Typing in the chat presses no window key.
    rig.game->setChatTyping(true);
    rig.press(ButtonSystemMenu, true);
    rig.frame();
    EXPECT_FALSE(isShown(ui.systemWidget));
    // The key is let go before typing ends, so that the next frame doesn't find it down and open
    // the menu after all.
    rig.press(ButtonSystemMenu, false);
    rig.game->setChatTyping(false);

    // Moving closes the windows, the ring and a shown question.
    QuestionWidget& question = *ui.questionWidget;
    // One answer is enough for the next frame to show the question, which the movement below then
    // has to dismiss.
    question.answers.resize(1);
    rig.frame();
    ASSERT_TRUE(question.node->isVisible());
    rig.press(ButtonLeft, true);
    rig.frame();
    EXPECT_FALSE(ui.worldMapOpen);
    EXPECT_FALSE(isShown(ui.inventoryWidget));
    EXPECT_FALSE(isShown(ui.craftingWidget));
    EXPECT_FALSE(rig.game->inventoryScreenVisible);
    EXPECT_TRUE(question.answers.empty()) << "the question is dismissed";
    EXPECT_FALSE(question.node->isVisible());
    rig.press(ButtonLeft, false);
    rig.press(ButtonUp, true);
    rig.frame();
    EXPECT_FALSE(rig.game->ringMenuVisible);
    rig.press(ButtonUp, false);

    // The stick too, past its dead zone.
    ui.toggleInventory();
    // Exactly 0.1 still lies within the dead zone and leaves the window open, while 0.11 is
    // movement.
    rig.game->moveStick = {0.1f, 0.0f};
    rig.frame();
    EXPECT_TRUE(isShown(ui.inventoryWidget));
    rig.game->moveStick = {0.11f, 0.0f};
    rig.frame();
    EXPECT_FALSE(isShown(ui.inventoryWidget));
}

TEST(FrameUpdate, OpeningAndClosingAMenuIsHeardOnce)
{
    std::vector<std::string> played;
    struct SoundAudio : RecordingAudio {
        std::vector<std::string>* played = nullptr;
        // Derives the id from the file's name, so different files normally get different ids and
        // the two sounds can be told apart. Adding 1 keeps the id above 0.
        int32_t loadSound(const std::string& name) override { return int32_t(std::hash<std::string>()(name) & 0xFFFF) + 1; }
        void playSound(int32_t id, float, float) override { played->push_back(std::to_string(id)); }
    };
    FrameRig rig;
    SoundAudio audio;
    audio.played = &played;
    rig.game->audio = &audio;
    // The slots are built anew on this audio engine so that their ids come from its loadSound.
    rig.game->soundSlots = SoundSlots(&audio, "Sounds/");
    rig.game->interface.menuBarOpen = true;
    rig.frame();
    // The second frame finds the menu unchanged and must add no sound.
    rig.frame();
    ASSERT_EQ(played.size(), 1u);
    rig.game->interface.menuBarOpen = false;
    rig.frame();
    rig.frame();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[0], played[1]) << "opening and closing sound apart";
    // The local audio engine is destroyed before the rig, so the game gets the rig's own engine
    // back while both still exist.
    rig.game->audio = &rig.audio;
}

TEST(FrameUpdate, BothEventBatchesAreEmptiedAndTheOwnEventsHandedToTheClientFirst)
{
    FrameRig rig;
    size_t receivedSeen = 0;
    rig.game->receivedEvents.sounds.resize(2);
    rig.game->frameHooks.applyReceivedEvents = [&](Game& game) { receivedSeen = game.receivedEvents.sounds.size(); };
    rig.game->frameHooks.applyTickEvents = [&](Game& game) {
        game.world->worldUpdate.sounds.resize(3);
        // The sounds carry the local player's id because only the player's own events are expected
        // at the client.
        for (SoundEvent& sound : game.world->worldUpdate.sounds)
            sound.emitterId = game.world->localPlayer->id;
    };
    rig.game->client.joinOwnHost(); // the client keeps only what a host will read
    rig.frame();
    EXPECT_EQ(receivedSeen, 2u);
    // Both batches are empty at the end of the frame, so three sounds at the client can only have
    // been copied before the clearing.
    EXPECT_EQ(rig.game->client.outSounds.size(), 3u) << "handed over before the batch was emptied";
    EXPECT_TRUE(rig.game->receivedEvents.sounds.empty());
    EXPECT_TRUE(rig.world.worldUpdate.sounds.empty());
}

TEST(FrameUpdate, HoldingTheCraftButtonCraftsSoonerEachTimeDownToAFifthOfASecond)
{
    FrameRig rig({}, true);
    std::vector<double> craftedAt;
    double now = 0;
    rig.game->frameHooks.craftItem = [&](Game&) { craftedAt.push_back(now); };
    // The recipe panel shows with its craft button armed under the held
    // left button.
    FormulaDetailsWidget& panel = *rig.ui().formulaDetailsWidget;
    panel.node->setVisible(true);
    panel.craftArmed = true;
    rig.scene->leftButtonDown();
    while (now < 6000) {
        now += 1;
        // The crafting step is called directly, one millisecond at a time, so that the recorded
        // times are exact enough for the tolerance of 2 ms.
        rig.game->updateCraftingProgress(1);
    }
    ASSERT_GE(craftedAt.size(), 12u);
    // Each wait is the one before divided by 1.2: 1000, 833, 694 and so on down to 233. The next
    // would be 194, which the lower limit holds at 200. These eleven waits add up to about 5.2
    // seconds, within the 6 simulated.
    const double want[] = {1000, 834, 695, 579, 483, 402, 335, 280, 233, 200, 200};
    double previous = 0;
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_NEAR(craftedAt[i] - previous, want[i], 2.0) << "item " << i;
        previous = craftedAt[i];
    }
    // Letting go starts over at a second.
    rig.scene->leftButtonUp();
    rig.game->updateCraftingProgress(1);
    // Progress per millisecond: at 0.001 a full item takes 1000 ms again.
    EXPECT_FLOAT_EQ(rig.game->craftingRate, 0.001f);
    // A hidden window forgets the work.
    panel.node->setVisible(false);
    rig.game->updateCraftingProgress(1);
    // Hiding the panel sets the progress to -1 rather than 0, so an idle state differs from work
    // that has just begun.
    EXPECT_EQ(rig.game->craftingProgress, -1.0f);
    EXPECT_EQ(rig.game->craftingCounterA, -1);
}

TEST(FrameUpdate, TheMapEasesToItsCornerWhileClosedAndFollowsThePlayer)
{
    Options options;
    options.mapScale = 1.0f;
    FrameRig rig(options);
    rig.game->mapPlacement = {0.5f, 0.6f};
    rig.frame(16);
    const float f = smoothingFactor(16, 0.01f);
    // The target is the corner for a map scale of 1: x is 1 - 900 * 0.3 / 1600 = 0.83125 and y is
    // 0.8. One step covers the fraction f of the way there from the open position.
    const float wantX = 0.5f + (1.0f - 900.0f * 0.3f / 1600.0f - 0.5f) * f;
    EXPECT_NEAR(rig.game->mapPlacement.x, wantX, 1e-6);
    EXPECT_NEAR(rig.game->mapPlacement.y, 0.6f + (0.8f - 0.6f) * f, 1e-6);
    // Unlike the placement, the map's centre isn't eased: it equals the player's position after a
    // single frame.
    EXPECT_EQ(rig.game->mapView, rig.player().entity.position);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

// What the game's sounds reach the audio engine with.
struct HeardAudio : RecordingAudio {
    struct Played {
        int32_t id;
        float volume, pitch;
    };
    std::vector<Played> played;
    std::vector<std::string> loaded;
    // Every file gets the same id, as this test tells sounds apart by volume and pitch and not by
    // which file was played.
    int32_t loadSound(const std::string& name) override
    {
        loaded.push_back(name);
        return 7;
    }
    void playSound(int32_t id, float volume, float pitch) override { played.push_back({id, volume, pitch}); }
};

TEST(FrameSounds, SoundsAreHeardFromTheCameraAtTheOptionsVolumeAndQuietTheMusicForAWhile)
{
    WorkingFolder folder;
    HeardAudio audio;
    World world;
    Options options;
    options.soundVolume = 50;
    {
        GameSetup setup;
        // Stands in for the body of the game's threads: it does no work and returns once the game
        // stops running, so the threads can end when the game is destroyed.
        setup.threadBody = [](Game& game, ThreadSlot) {
            while (game.running)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
        Game game(&world, nullptr, nullptr, nullptr, &audio, options, DisplayModeList{{1280, 720, {60}}},
                  std::move(setup));
        // Every slot's file was loaded from the content's sound folder.
        ASSERT_FALSE(audio.loaded.empty());
        EXPECT_NE(audio.loaded.front().find("Sounds/"), std::string::npos) << audio.loaded.front();

        game.cameraPosition = {0, 0, 0};
        game.playSoundAt(3, {32 * 65536, 0, 0}, 1.0f, 1.5f);
        ASSERT_EQ(audio.played.size(), 1u);
        // Loudness falls with the square of the distance and reaches zero at 64 blocks. At 32
        // blocks that is 1 - 1024 / 4096 = 0.75, halved by the volume option of 50 to 0.375. At 65
        // blocks no call reaches the audio engine.
        EXPECT_FLOAT_EQ(audio.played[0].volume, 0.5f * (1.0f - 1024.0f / 4096.0f));
        EXPECT_FLOAT_EQ(audio.played[0].pitch, 1.5f);
        game.playSoundAtCamera(3);
        ASSERT_EQ(audio.played.size(), 2u);
        EXPECT_FLOAT_EQ(audio.played[1].volume, 0.5f);
        // Beyond hearing, nothing.
        game.playSoundAt(3, {65 * 65536, 0, 0}, 1.0f, 1.0f);
        EXPECT_EQ(audio.played.size(), 2u);

        // An instrument quiets the music; the frames count the time down.
        for (int32_t slot = 0; slot < 125 && game.soundSlots.musicDuckTimer() == 0; ++slot)
            game.playSoundAt(slot, game.cameraPosition, 1.0f, 1.0f);
        // The loop above tries slots in turn until one starts the timer, so the test needs no
        // fixed instrument number. Playing at the camera's own position rules out distance as a
        // reason for silence.
        ASSERT_EQ(game.soundSlots.musicDuckTimer(), SoundSlots::musicDuckMs);
        // A full second is the most that one frame lets through, so the timer drops by exactly
        // 1000.
        game.update(1000);
        EXPECT_EQ(game.soundSlots.musicDuckTimer(), SoundSlots::musicDuckMs - 1000);
    }
}

} // namespace
} // namespace zarn
