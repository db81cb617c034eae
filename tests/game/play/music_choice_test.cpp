// Which track plays where, and how one track gives way to the next.
#include "game/play/music_choice.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

// Checks how music is picked and how it gives way. The MusicChoice tests hand chooseTrack a
// situation and look at the track, the loop flag and the fadeTimeout left in the PlayState. The
// MusicFades tests drive followMusic through Listener and read the volume and the tracks after a
// stretch of simulated time. Both functions work on one PlayState, so a test that joins them calls
// them in turn for each frame.
TEST(MusicChoice, LaterRulesOverrideEarlierOnes)
{
    // Starts from biome 3, which gives woodlands.ogg by itself, so a row names just what differs
    // from plain land.
    const auto with = [](auto change) {
        MusicSituation s;
        s.biome = 3;
        change(s);
        return s;
    };
    // Several rows set two fields that would each pick a track, to show which one wins. A
    // terrainHeight of -3 alone gives ocean.ogg, but with place 8 added the castle's track is
    // chosen; the last row sets successRunning and frontEnd together and gets maintheme.ogg.
    struct Case {
        const char* what;
        MusicSituation situation;
        const char* track;
        bool loopable;
    } cases[] = {
        {"land", with([](auto&) {}), "woodlands.ogg", true},
        {"other biome", with([](auto& s) { s.biome = 0; }), "greenlands.ogg", true},
        {"dark woods", with([](auto& s) { s.biome = 5; }), "deadlands.ogg", true},
        {"snow", with([](auto& s) { s.biome = 11; }), "winter.ogg", true},
        {"fire", with([](auto& s) { s.biome = 13; }), "cult of doom.ogg", true},
        {"coast", with([](auto& s) { s.terrainHeight = 5; }), "beach.ogg", true},
        {"sea", with([](auto& s) { s.terrainHeight = -3; }), "ocean.ogg", true},
        {"village", with([](auto& s) { s.place = 5; s.regionHash = 7; }), "village.ogg", true},
        {"village, even", with([](auto& s) { s.place = 5; s.regionHash = 8; }), "village2.ogg", true},
        {"dark village", with([](auto& s) { s.place = 5; s.darkLands = 0.6f; }), "unholy pact.ogg", true},
        {"castle by the sea", with([](auto& s) { s.place = 8; s.terrainHeight = -3; }), "order of the light.ogg",
         true},
        {"grove", with([](auto& s) { s.place = 32; }), "druids of mana.ogg", true},
        {"enchanted", with([](auto& s) { s.place = 27; }), "enchanted-forest.ogg", true},
        {"a place without music", with([](auto& s) { s.place = 2; }), "woodlands.ogg", true},
        {"interior", with([](auto& s) { s.interior = true; s.place = 5; }), "shrine.ogg", false},
        {"starting house", with([](auto& s) { s.startingHouse = true; s.interior = true; }), "maintheme.ogg",
         false},
        {"spirit world", with([](auto& s) { s.spiritWorld = true; s.interior = true; }), "deadlands.ogg", false},
        {"boss", with([](auto& s) { s.spiritWorld = true; s.bossFight = true; }), "boss.ogg", false},
        {"success", with([](auto& s) { s.bossFight = true; s.successRunning = true; }), "success.ogg", false},
        {"menu", with([](auto& s) { s.successRunning = true; s.frontEnd = true; }), "maintheme.ogg", false},
    };
    for (const Case& c : cases) {
        PlayState state;
        const MusicChoice choice = chooseTrack(c.situation, state);
        EXPECT_EQ(choice.track, c.track) << c.what;
        EXPECT_EQ(choice.loopable, c.loopable) << c.what;
    }
}

TEST(MusicChoice, SpiritSuccessAndMenuShortenTheFadeOfAnotherTrack)
{
    struct Case {
        MusicSituation situation;
        int32_t timeout;
    };
    MusicSituation spirit, success, menu;
    spirit.spiritWorld = true;
    success.successRunning = true;
    menu.frontEnd = true;
    for (const Case& c : {Case{spirit, 100}, Case{success, 500}, Case{menu, 500}}) {
        PlayState state;
        state.currentTrack = "woodlands.ogg";
        chooseTrack(c.situation, state);
        EXPECT_EQ(state.fadeTimeout, c.timeout);
        PlayState same;
        // The first call serves to learn which track the situation gives. It starts with no
        // current track and may write fadeTimeout itself, so 1234 is set after it; the second call
        // then finds its own track playing.
        same.currentTrack = chooseTrack(c.situation, same).track;
        same.fadeTimeout = 1234;
        chooseTrack(c.situation, same);
        EXPECT_EQ(same.fadeTimeout, 1234) << "the track already playing keeps its fade";
    }
}

// The music as the game and its music thread follow it frame by frame: the
// thread starts a track when the wanted path changes and stops it once the
// wanted volume falls below 0.01.
struct Listener {
    PlayState state;
    MusicFrame frame;
    std::string wanted;
    std::string started;
    float volume = 1.0f;
    bool playing = false;

    void run(const MusicChoice& choice, int32_t ms, int32_t step = 16)
    {
        for (int32_t t = 0; t < ms; t += step) {
            frame.musicPlaying = playing;
            followMusic(state, choice, frame, step, wanted, volume);
            // Compared by path, so a track that has been stopped is not started again while the
            // same path stays wanted.
            if (wanted != started) {
                started = wanted;
                playing = true;
            }
            // Comes after the start, so a track begun while the volume is still under 0.01 is
            // stopped in the same step.
            if (volume < 0.01f)
                playing = false;
        }
    }
};

TEST(MusicFades, AVillageReachedTenSecondsIntoTheForestWaitsForThirtySecondsOfPlay)
{
    Listener l;
    const MusicChoice forest{"woodlands.ogg", true}, village{"village.ogg", true};
    l.run(forest, 10000);
    EXPECT_EQ(l.state.currentTrack, "woodlands.ogg");
    l.run(village, 19000);
    EXPECT_EQ(l.state.fadeTimeout, 30000);
    EXPECT_NEAR(l.volume, 1.0f, 1e-3f) << "still the full forest at 29 s";
    l.run(village, 3000);
    EXPECT_LT(l.volume, 0.6f);
    EXPECT_GT(l.volume, 0.2f) << "a slow fade";
    EXPECT_EQ(l.state.currentTrack, "woodlands.ogg");
    l.run(village, 30000);
    EXPECT_EQ(l.state.currentTrack, "village.ogg");
    EXPECT_EQ(l.wanted, "village.ogg");
}

TEST(MusicFades, ABossCutsInHalfASecondAfterItEngages)
{
    Listener l;
    l.run({"woodlands.ogg", true}, 60000);
    l.frame.bossFight = true;
    // One step, so the timeout is compared with playingTime in the very frame that engages the
    // boss.
    l.run({"boss.ogg", false}, 16);
    EXPECT_EQ(l.state.fadeTimeout, l.state.playingTime + 500);
    l.run({"boss.ogg", false}, 2000);
    EXPECT_EQ(l.state.currentTrack, "boss.ogg");
}

TEST(MusicFades, OpeningTheStartMenuFadesTheLandTrackAtOnce)
{
    Listener l;
    MusicSituation land;
    land.biome = 3;
    MusicSituation menu = land;
    menu.frontEnd = true;
    // Chooses anew before each single step, because chooseTrack writes the menu's timeout into
    // l.state; choosing once and running on would not renew it.
    const auto frames = [&l](const MusicSituation& s, int32_t ms) {
        for (int32_t t = 0; t < ms; t += 16)
            l.run(chooseTrack(s, l.state), 16);
    };
    frames(land, 10000);
    // Two frames. About 10 s have been played, well past a timeout of 500, so the fade is already
    // under way.
    frames(menu, 32);
    EXPECT_EQ(l.state.fadeTimeout, 500) << "the menu's own timeout, renewed every frame";
    EXPECT_LT(l.volume, 1.0f) << "fading long before the 30 s of an ordinary change";
    frames(menu, 20000);
    EXPECT_EQ(l.state.currentTrack, "maintheme.ogg");
}

TEST(MusicFades, AnInstrumentDucksTheMusicAndItComesBack)
{
    Listener l;
    l.run({"woodlands.ogg", true}, 1000);
    l.frame.duckRunning = true;
    l.run({"woodlands.ogg", true}, 6000);
    // The ducked level lies between 0.010 and 0.020, above the 0.01 at which the thread stops.
    // Below that the track would end, and with the path unchanged it would not come back.
    EXPECT_NEAR(l.volume, 0.015f, 0.005f);
    EXPECT_TRUE(l.playing);
    l.frame.duckRunning = false;
    l.run({"woodlands.ogg", true}, 6000);
    EXPECT_GT(l.volume, 0.9f);
}

TEST(MusicFades, WithLoopOffALandTrackFadesAfterFiveMinutesAndStaysSilent)
{
    Listener off, on;
    on.frame.loopOption = true;
    // 330 s in steps of 100 ms: five minutes of play and half a minute more for the fade to reach
    // silence.
    off.run({"woodlands.ogg", true}, 330000, 100);
    on.run({"woodlands.ogg", true}, 330000, 100);
    EXPECT_FALSE(off.playing);
    EXPECT_EQ(off.wanted, "woodlands.ogg") << "the same path: the thread does not start it again";
    EXPECT_TRUE(on.playing);
    EXPECT_NEAR(on.volume, 1.0f, 1e-3f);

    Listener menu;
    menu.run({"maintheme.ogg", false}, 330000, 100);
    EXPECT_TRUE(menu.playing) << "a track that is not loopable never fades by itself";
}

TEST(MusicFades, TheSetVolumeIsFollowed)
{
    Listener l;
    l.frame.volume = 0.4f;
    // The listener's volume starts at 1.0 and must be exactly 0.4 after this single step, so a
    // starting track takes the set volume without a glide.
    l.run({"woodlands.ogg", true}, 16);
    EXPECT_EQ(l.volume, 0.4f);
    EXPECT_EQ(l.state.playingTime, 0);
    l.frame.volume = 0.8f;
    l.run({"woodlands.ogg", true}, 10000);
    EXPECT_NEAR(l.volume, 0.8f, 0.01f);
}

} // namespace
} // namespace zarn
