// A headless player over UDP, for trying two processes against each other:
// the host invites its friend and waits for it to join, move, strike its
// monster, chat and leave; the client answers the invitation and does all
// that. Each prints one line per thing it saw and exits 0 when it saw all.
//
//   net_peer --role host|client --folder DIR --port P [--seconds N]
//
// DIR holds the player's identity.txt and friends.txt (the host's first
// friend is the one it invites; the client's first friend is its host).
// The first line printed is the player's own entry for a friend's list.
#include "net/client.h"
#include "net/host.h"
#include "net/messages.h"
#include "platform/online/enet_transport.h"
#include "platform/online/identity.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace zarn;

constexpr int64_t monsterId = 500;
constexpr int64_t blocks = 65536;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

struct Options {
    std::string role;
    std::string folder;
    uint16_t port = 0;
    int seconds = 30;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--role")
            options.role = value;
        else if (key == "--folder")
            options.folder = value;
        else if (key == "--port")
            options.port = static_cast<uint16_t>(std::atoi(value.c_str()));
        else if (key == "--seconds")
            options.seconds = std::atoi(value.c_str());
        else
            return false;
    }
    return (options.role == "host" || options.role == "client") && !options.folder.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: net_peer --role host|client --folder DIR --port P [--seconds N]\n");
        return 2;
    }
    std::string error;
    auto identity = platform::online::Identity::open(options.folder, error);
    if (!identity || identity->friends().empty()) {
        std::fprintf(stderr, "%s\n", identity ? "no friend in friends.txt" : error.c_str());
        return 2;
    }
    platform::online::EnetTransportConfig config;
    config.bindHost = "127.0.0.1";
    config.port = options.port;
    config.friends = identity->friends();
    auto transport = platform::online::EnetTransport::open(*identity, config, error);
    if (!transport) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    platform::online::EnetTransport* peers = transport.get();
    // Connection requests from immediate friends only, as the game answers them.
    transport->setSessionRequestHandler([peers](platform::PeerId requester) {
        if (peers->isFriend(requester))
            peers->acceptSession(requester);
    });
    {
        // What a friend writes into its own friends.txt to know this player.
        say("KEY " + platform::online::toHex(identity->publicKey()) + " 127.0.0.1 " + std::to_string(transport->port()));
    }
    const uint64_t other = identity->friends().front().id;
    const bool isHost = options.role == "host";

    World world;
    world.initialise(7, "");
    auto* player = new Creature(99);
    player->entity.kind = creature_kind::kPlayer;
    player->entity.position = {isHost ? 0 : blocks, 0, 10 * blocks};
    world.addCreature(player);
    world.localPlayer = player;
    WorldUpdate received;
    std::vector<std::u16string> chat;
    ClientHooks hooks;
    hooks.queueChatMessage = [&chat](const ChatMessage& line) { chat.push_back(line.text); };
    hooks.addChatMessage = [](const std::u16string& text, float, float, float) { say("INVITED " + narrow(text)); };

    const std::string hostFolder = options.folder + "/host";
    Host host(nullptr, *transport, hostFolder, false);
    auto client = std::make_unique<Client>(world, received, *transport, hooks, true);
    client->localHost = &host;
    host.setLocalClient(client.get(), &Client::deliverLocalMessage);

    enum Stage { waiting, joined, moved, struck, chatted, left };
    Stage stage = waiting;
    float monsterHealth = -1.0f;
    int64_t friendCreature = 0;
    bool invited = false;
    int64_t ownHostId = 0; // the client's id on its own host, before it joins the other
    std::chrono::steady_clock::time_point leftAt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    int exitCode = 1;
    while (std::chrono::steady_clock::now() < deadline) {
        host.update(16);
        {
            std::lock_guard lock(world.mainMutex());
            client->update();
            client->collectOwnEvents(world.worldUpdate);
            world.worldUpdate = WorldUpdate{};
            received = WorldUpdate{};
        }
        if (isHost) {
            // The friend is invited once the host's own player holds its
            // place: a friend answering before the host's own join is handled
            // would take the first id, and the run would depend on timing.
            if (!invited && host.hasConnection(host.ownId())) {
                host.invite(other);
                invited = true;
            }
            std::lock_guard connections(host.connectionsLock);
            std::lock_guard lock(host.world.mainMutex());
            auto connection = host.connections.find(other);
            const Creature* theirs = connection != host.connections.end()
                ? host.world.getCreature(connection->second->creatureId)
                : nullptr;
            Creature* monster = host.world.getCreature(monsterId);
            const bool playerThere = std::any_of(host.world.creatures.begin(), host.world.creatures.end(),
                [](const auto& c) { return c->entity.kind == creature_kind::kPlayer; });
            if (!monster && monsterHealth < 0.0f && playerThere) {
                // Put once a player stands there: a join empties the host's
                // world, and the world lets go of creatures no player is near.
                monster = new Creature(monsterId);
                monster->entity.kind = creature_kind::kHostile;
                monster->entity.health = monster->maxHitPoints();
                host.world.addCreature(monster);
            }
            if (monster) {
                // No land is generated here: the monster is held in the air
                // where it was put rather than falling for ever.
                monster->entity.position = {3 * blocks, 0, 10 * blocks};
                monster->entity.velocity = {};
            }
            if (monster && monsterHealth < 0.0f)
                monsterHealth = monster->entity.health;
            if (stage == waiting && theirs) {
                friendCreature = theirs->id;
                say("JOINED " + std::to_string(friendCreature));
                stage = joined;
            }
            if (stage == joined && theirs && theirs->entity.position.x >= 4 * blocks) {
                say("MOVED");
                stage = moved;
            }
            if (stage == moved && monster && monster->entity.health < monsterHealth) {
                say("HIT " + std::to_string(static_cast<int>(monsterHealth - monster->entity.health)));
                stage = struck;
            }
            if (stage == struck && !chat.empty()) {
                say("CHAT " + narrow(chat.front()));
                stage = chatted;
            }
            if (stage == chatted && connection == host.connections.end()) {
                say("LEFT");
                exitCode = 0;
                break;
            }
        } else {
            std::lock_guard lock(world.mainMutex());
            if (stage == waiting && client->isInvitedBy(other) && !client->isConnectedElsewhere()) {
                ownHostId = player->id;
                client->join(other);
            }
            if (stage == waiting && client->isHost(other) && player->id != ownHostId) {
                say("JOINED " + std::to_string(player->id));
                player->entity.position.x = 5 * blocks;
                stage = joined;
            }
            const Creature* monster = world.getCreature(monsterId);
            if (stage == joined && monster) {
                say("SAW " + std::to_string(monsterId));
                HitRecord hit;
                hit.attackerId = player->id;
                hit.targetId = monsterId;
                hit.damage = 7.0f;
                hit.position = monster->entity.position;
                world.worldUpdate.hits.push_back(hit);
                client->collectOwnEvents(world.worldUpdate);
                world.worldUpdate = WorldUpdate{};
                client->outChat.push_back(u"hello from the client");
                stage = moved;
            }
            if (stage == moved && !chat.empty()) {
                say("CHAT " + narrow(chat.front()));
                client->joinOwnHost();
                leftAt = std::chrono::steady_clock::now();
                say("LEFT");
                stage = left;
            }
            // A moment for the leave to go out before the process ends.
            if (stage == left && std::chrono::steady_clock::now() - leftAt > std::chrono::milliseconds(500)) {
                exitCode = 0;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (exitCode != 0)
        say("TIMEOUT");
    client.reset();
    return exitCode;
}
