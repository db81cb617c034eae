#pragma once
#include "net/client.h"
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "platform/online/memory_transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

// One player's process without its game: a host with its own world, the
// game's world with the local player, the batch of received events and the
// client, joined by the in-process link, on an in-memory network. Session
// requests from friends are accepted, as the game does.
struct Side {
    Side(platform::MemoryNetwork& network, uint64_t id, const std::string& name, std::vector<uint64_t> friends,
         const std::filesystem::path& folder, const std::function<uint32_t()>& clock,
         bool receiveThread = false)
    {
        std::filesystem::create_directories(folder);
        transport = network.join(id, name);
        transport->setFriends(friends);
        platform::MemoryTransport* peer = transport.get();
        transport->setSessionRequestHandler([peer](platform::PeerId requester) {
            if (peer->isFriend(requester))
                peer->acceptSession(requester);
        });
        host = std::make_unique<zarn::Host>(nullptr, *transport, folder.string(), false);
        host->clock = clock;
        world = std::make_unique<zarn::World>();
        world->initialise(7, "");
        auto* player = new zarn::Creature(99);
        player->entity.kind = zarn::creature_kind::kPlayer;
        player->entity.position = {0, 0, 10 * 65536};
        world->addCreature(std::unique_ptr<zarn::Creature>(player));
        world->localPlayer = player;
        zarn::ClientHooks hooks;
        hooks.queueChatMessage = [this](const zarn::ChatMessage& line) { chat.push_back(line); };
        hooks.addChatMessage = [this](const std::u16string& text, float, float, float) { chatBox.push_back(text); };
        hooks.zonesToRequest = [this] { return zonesToRequest; };
        client = std::make_unique<zarn::Client>(*world, received, *transport, hooks, false);
        client->clock = clock;
        if (receiveThread)
            client->receiveThread = std::thread([c = client.get()] { c->receiveLoop(); });
        client->localHost = host.get();
        host->setLocalClient(client.get(), &zarn::Client::deliverLocalMessage);
    }

    ~Side()
    {
        client.reset();
        host.reset();
    }

    // The host's tick, then what the game's frame does with its client.
    void tick()
    {
        host->update(16);
        frame();
    }
    void frame()
    {
        client->receivePass();
        client->update();
    }

    zarn::Creature* player() const { return world->localPlayer; }
    zarn::Creature* seen(int64_t id) const { return world->getCreature(id); }

    std::shared_ptr<platform::MemoryTransport> transport;
    std::unique_ptr<zarn::Host> host;
    std::unique_ptr<zarn::World> world;
    zarn::WorldUpdate received;
    std::vector<zarn::ChatMessage> chat;
    std::vector<std::u16string> chatBox;
    std::vector<std::pair<int32_t, int32_t>> zonesToRequest;
    std::unique_ptr<zarn::Client> client;
};

inline constexpr uint64_t annId = 0x0110000100000011ull;
inline constexpr uint64_t boId = 0x0110000100000022ull;
inline constexpr uint64_t cyId = 0x0110000100000033ull;

// Two friends, Ann and Bo, each with a game; and Cy, a friend of Bo's only,
// as a bare peer.
class ClientPair : public ::testing::Test {
protected:
    ClientPair()
        : folder(std::filesystem::path(::testing::TempDir())
                 / ("client_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        a = std::make_unique<Side>(network, annId, "Ann", std::vector<uint64_t>{boId}, folder / "a", clock);
        b = std::make_unique<Side>(network, boId, "Bo", std::vector<uint64_t>{annId, cyId}, folder / "b", clock);
        cy = network.join(cyId, "Cy");
    }

    ~ClientPair() override
    {
        b.reset();
        a.reset();
        std::filesystem::remove_all(folder);
    }

    // Both processes run one tick and one frame, the clock moving 16 ms.
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            now += 16;
            a->tick();
            b->tick();
        }
    }

    // Each plays on its own host, with its creature there.
    void bothOnTheirOwnHosts() { step(8); }

    // Bo on Ann's host, with his creature there.
    void boOnAnnsHost()
    {
        bothOnTheirOwnHosts();
        b->client->join(annId);
        step(8);
    }

    std::filesystem::path folder;
    platform::MemoryNetwork network;
    uint32_t now = 100000;
    std::function<uint32_t()> clock = [this] { return now; };
    std::unique_ptr<Side> a;
    std::unique_ptr<Side> b;
    std::shared_ptr<platform::MemoryTransport> cy;
};

} // namespace nettest
