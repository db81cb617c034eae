// The game's host and client on the in-memory network: one game invites a
// second, which joins its host, sees its creatures, strikes one, talks and
// leaves again; the chat line typed into the chat box reaches the client.
#include "core/records/creature.h"
#include "interface/widgets/chat_widget.h"
#include "platform/online/memory_transport.h"
#include "quoral/core/engine.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"
#include "world/zone.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

constexpr uint64_t annId = 0x0110000100000007ull, boId = 0x0110000100000008ull;
constexpr int64_t block = 65536;
constexpr int64_t monsterId = 500;
constexpr int32_t keyReturn = 13;

int countLines(ChatLog& log, const std::u16string& text)
{
    int n = 0;
    for (const ChatLog::Line& line : log.lines())
        n += line.text == text;
    return n;
}

bool saidLine(ChatLog& log, const std::u16string& text) { return countLines(log, text) > 0; }

// Two games in one process, each with its own folder, world and end of the
// in-memory network; the frames, host ticks and receive passes run in turn
// on one injected clock.
struct TwoGames {
    platform::MemoryNetwork network;
    std::shared_ptr<platform::MemoryTransport> annPeers = network.join(annId, "Ann");
    std::shared_ptr<platform::MemoryTransport> boPeers = network.join(boId, "Bo");
    uint32_t now = 1000;
    GameRig ann, bo;
    std::unique_ptr<ChatLog> annSaid, boSaid;
    uint32_t annLast = now, boLast = now;

    TwoGames()
    {
        annPeers->setFriends({boId});
        boPeers->setFriends({annId});
        start(ann, *annPeers, 32);
        start(bo, *boPeers, 36);
        annSaid = std::make_unique<ChatLog>(a());
        boSaid = std::make_unique<ChatLog>(b());
    }
    ~TwoGames()
    {
        bo.game.reset();
        ann.game.reset();
    }

    void start(GameRig& rig, platform::PeerTransport& peers, int64_t x)
    {
        rig.network = true;
        GameSetup setup;
        setup.peers = &peers;
        setup.networkThreads = false; // the rounds run the passes in turn
        rig.start({}, std::move(setup));
        Game& game = *rig.game;
        game.client.clock = [this] { return now; };
        game.host.clock = [this] { return now; };
        // Open ground round the players in both worlds.
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy) {
                rig.world.insertZone(new Zone(&rig.world, zx, zy));
                game.host.world.insertZone(new Zone(&game.host.world, zx, zy));
            }
        rig.world.localPlayer->entity.position = {x * block, 32 * block, 10 * block};
    }

    Game& a() { return *ann.game; }
    Game& b() { return *bo.game; }

    void rounds(int count)
    {
        for (int i = 0; i < count; ++i) {
            now += 40;
            keepMonster();
            for (auto [game, last] : {std::pair{&a(), &annLast}, std::pair{&b(), &boLast}}) {
                game->client.receivePass();
                game->hostPass(now, *last, [this] { return now; });
            }
            a().update(40);
            b().update(40);
        }
    }

    // A monster of Ann's host, held where it was put: no land holds it up.
    void keepMonster()
    {
        Host& host = a().host;
        std::lock_guard connections(host.connectionsLock);
        std::lock_guard guard(host.world.mainMutex());
        Creature* monster = host.world.getCreature(monsterId);
        if (!monster) {
            monster = new Creature(monsterId);
            monster->entity.kind = creature_kind::kHostile;
            monster->entity.health = monster->maxHitPoints();
            host.world.addCreature(std::unique_ptr<Creature>(monster));
        }
        monster->entity.position = {34 * block, 36 * block, 10 * block};
        monster->entity.velocity = {};
    }

    float monsterLifeOnAnnsHost()
    {
        std::lock_guard guard(a().host.world.mainMutex());
        const Creature* monster = a().host.world.getCreature(monsterId);
        return monster ? monster->entity.health : -1.0f;
    }
};

TEST(GameNetwork, AFriendJoinsSeesTheCreaturesStrikesTalksAndLeaves)
{
    TwoGames games;
    games.rounds(3);
    ASSERT_TRUE(games.a().client.isHost(annId)) << "each plays on its own host at first";
    ASSERT_TRUE(games.b().client.isHost(boId));
    EXPECT_FALSE(games.b().friendFacts(annId).invitesUs);

    games.a().inviteFriend(boId);
    games.rounds(2);
    EXPECT_TRUE(games.a().friendFacts(boId).invitedByUs);
    ASSERT_TRUE(games.b().friendFacts(annId).invitesUs);
    EXPECT_TRUE(saidLine(*games.boSaid, u"You were invited by Ann.\n"));

    games.b().joinFriend(annId);
    games.rounds(6);
    EXPECT_TRUE(games.b().friendFacts(annId).ourHost);
    EXPECT_TRUE(games.a().friendFacts(boId).joined);
    EXPECT_TRUE(games.b().playingElsewhere) << "Bo's own host rests meanwhile";
    const float lifeBefore = games.monsterLifeOnAnnsHost();
    int64_t boOnAnnsHost = 0;
    {
        std::lock_guard guard(games.b().world->mainMutex());
        World& world = *games.b().world;
        EXPECT_TRUE(world.replica);
        EXPECT_NE(world.getCreature(monsterId), nullptr) << "Ann's monster stands in Bo's world";
        bool sawAnn = false;
        for (const auto& creature : world.creatures)
            sawAnn |= creature.get() != world.localPlayer && creature->entity.kind == creature_kind::kPlayer;
        EXPECT_TRUE(sawAnn) << "and so does Ann";
        boOnAnnsHost = world.localPlayer->id;

        // Bo strikes the monster: his own hit goes to Ann's host.
        HitRecord hit;
        hit.attackerId = world.localPlayer->id;
        hit.targetId = monsterId;
        hit.damage = 7.0f;
        hit.position = world.getCreature(monsterId) ? world.getCreature(monsterId)->entity.position : WorldPosition{};
        world.worldUpdate.hits.push_back(hit);
    }
    {
        std::lock_guard guard(games.a().world->mainMutex());
        bool sawBo = false;
        for (const auto& creature : games.a().world->creatures)
            sawBo |= creature->id == boOnAnnsHost;
        EXPECT_TRUE(sawBo) << "Ann sees Bo";
    }
    games.rounds(4);
    EXPECT_LT(games.monsterLifeOnAnnsHost(), lifeBefore);

    // Bo's typed line reaches Ann's chat box, and shows once in his own.
    games.b().keyDown(keyReturn);
    for (char16_t unit : std::u16string(u"well met"))
        games.b().charInput(unit);
    games.b().keyDown(keyReturn);
    games.rounds(4);
    EXPECT_TRUE(saidLine(*games.annSaid, u"well met\n"));
    EXPECT_EQ(countLines(*games.boSaid, u"well met\n"), 1);

    games.b().returnToOwnHost();
    games.rounds(4);
    EXPECT_TRUE(games.b().client.isHost(boId));
    EXPECT_FALSE(games.b().playingElsewhere);
    EXPECT_FALSE(games.a().friendFacts(boId).joined) << "Ann's host was told";
    std::lock_guard guard(games.b().world->mainMutex());
    EXPECT_EQ(games.b().world->getCreature(monsterId), nullptr) << "back in his own world";
}

TEST(GameNetwork, AKickSendsTheFriendBackToItsOwnHost)
{
    TwoGames games;
    games.rounds(3);
    games.a().inviteFriend(boId);
    games.rounds(2);
    games.b().joinFriend(annId);
    games.rounds(4);
    ASSERT_TRUE(games.a().friendFacts(boId).joined);
    games.a().kickFriend(boId);
    games.rounds(4);
    EXPECT_EQ(games.a().friendFacts(boId), FriendFacts{});
    EXPECT_TRUE(games.b().client.isHost(boId));
}

// The chat line has one typing state: Return opens the chat box's input,
// typed characters go into its text, and Return sends the line to the
// client and shows it in the box.
TEST(GameNetwork, ATypedLineGoesThroughTheChatBoxToTheClient)
{
    GameRig rig;
    quoral::Engine engine;
    const std::string output = rig.startOnEngine(engine);
    Game& game = *rig.game;
    ChatWidget* box = game.interface.chatWidget;
    ASSERT_NE(box, nullptr) << output;

    game.keyDown(keyReturn);
    EXPECT_TRUE(box->typing);
    EXPECT_TRUE(game.isChatTyping());
    EXPECT_TRUE(game.isChatTyping()) << "the controller walks no more";
    for (char16_t unit : std::u16string(u"hi all"))
        game.charInput(unit);
    EXPECT_EQ(box->typedText, u"hi all");
    game.keyDown(8); // Backspace edits the box's own text
    EXPECT_EQ(box->typedText, u"hi al");
    game.keyDown(keyReturn);
    EXPECT_FALSE(box->typing);
    EXPECT_FALSE(game.isChatTyping());
    EXPECT_TRUE(box->typedText.empty());
    ASSERT_EQ(game.clientChat.size(), 1u);
    EXPECT_EQ(game.clientChat.front().text, u"hi al");

    {
        std::lock_guard guard(game.world->mainMutex());
        game.applyReceivedEvents();
    }
    std::u16string shown;
    for (const ChatRow& row : box->rows)
        for (const ChatSegment& segment : row)
            shown += segment.text;
    EXPECT_NE(shown.find(u"hi al"), std::u16string::npos) << "the box shows the line";

    // The frame hands the line to the client, which sends it once it plays
    // on a host.
    {
        std::lock_guard guard(game.world->mainMutex());
        game.updateClient();
    }
    EXPECT_TRUE(game.clientChat.empty());
    EXPECT_EQ(game.client.outChat, std::vector<std::u16string>{u"hi al"});
}

// The host ticks on its own thread and the AI runs on the host's world
// while the frame updates the client and the multiplayer screen reads and
// changes the host's invitations.
TEST(GameNetworkThreads, TheHostThreadTicksBesideTheFramesAndTheScreen)
{
    GameRig rig;
    rig.network = true;
    GameSetup setup;
    setup.threadBody = [](Game& game, ThreadSlot slot) {
        if (slot == ThreadSlot::host || slot == ThreadSlot::ai)
            return false;
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    rig.start({}, std::move(setup));
    Game& game = *rig.game;
    const uint64_t own = game.client.ownId();
    constexpr uint64_t friendId = 0x0110000100000009ull;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool joined = false;
    for (int frame = 0; !joined || frame < 40; ++frame) {
        game.update(16);
        if (frame % 5 == 0)
            game.inviteFriend(friendId);
        if (frame % 5 == 2)
            game.kickFriend(friendId);
        (void)game.friendFacts(friendId);
        joined = game.friendFacts(own).joined;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the own host never took the player in";
    }
    EXPECT_TRUE(game.client.isHost(own));
}

} // namespace
} // namespace zarn
