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
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn;

constexpr int64_t monsterId = 500;
constexpr int64_t blocks = zarn::fixedOne;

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

std::unique_ptr<platform::online::EnetTransport> openTransport(const Options& options,
                                                              const platform::online::Identity& identity,
                                                              std::string& error)
{
    platform::online::EnetTransportConfig config;
    config.bindHost = "127.0.0.1";
    config.port = options.port;
    config.friends = identity.friends();
    auto transport = platform::online::EnetTransport::open(identity, config, error);
    if (!transport)
        return nullptr;
    platform::online::EnetTransport* peers = transport.get();
    // Connection requests from immediate friends only, as the game answers them.
    transport->setSessionRequestHandler([peers](platform::PeerId requester) {
        if (peers->isFriend(requester))
            peers->acceptSession(requester);
    });
    return transport;
}

// The host's monster, put once a player stands there (a join empties the
// host's world, and the world lets go of creatures no player is near) and
// held in the air where it was put: no land is generated here, and it would
// fall for ever. Its first health is kept in `firstHealth`.
Creature* keepMonster(World& world, float& firstHealth)
{
    Creature* monster = world.getCreature(monsterId);
    const bool playerThere = std::any_of(world.creatures.begin(), world.creatures.end(),
        [](const auto& c) { return c->entity.kind == creature_kind::kPlayer; });
    if (!monster && firstHealth < 0.0f && playerThere) {
        auto owned = std::make_unique<Creature>(monsterId);
        monster = owned.get();
        monster->entity.kind = creature_kind::kHostile;
        monster->entity.health = monster->maxHitPoints();
        world.addCreature(std::move(owned));
    }
    if (!monster)
        return nullptr;
    monster->entity.position = {3 * blocks, 0, 10 * blocks};
    monster->entity.velocity = {};
    if (firstHealth < 0.0f)
        firstHealth = monster->entity.health;
    return monster;
}

// What the host has seen its friend do so far.
struct HostWatch {
    enum Stage { waiting, joined, moved, struck, chatted } stage = waiting;
    bool invited = false;
    float monsterHealth = -1.0f;
};

// One step of the host's watch; true once the friend has done all and left.
bool hostStep(Host& host, uint64_t other, const std::vector<std::u16string>& chat, HostWatch& w)
{
    // The friend is invited once the host's own player holds its place: a
    // friend answering before the host's own join is handled would take the
    // first id, and the run would depend on timing.
    if (!w.invited && host.hasConnection(host.ownId())) {
        host.invite(other);
        w.invited = true;
    }
    zarn::ScopedLock connections(host.connectionsLock);
    std::lock_guard lock(host.world.mainMutex());
    auto connection = host.connections.find(other);
    const Creature* theirs =
        connection != host.connections.end() ? host.world.getCreature(connection->second->creatureId) : nullptr;
    const Creature* monster = keepMonster(host.world, w.monsterHealth);
    if (w.stage == HostWatch::waiting && theirs) {
        say("JOINED " + std::to_string(theirs->id));
        w.stage = HostWatch::joined;
    }
    if (w.stage == HostWatch::joined && theirs && theirs->entity.position.x >= 4 * blocks) {
        say("MOVED");
        w.stage = HostWatch::moved;
    }
    if (w.stage == HostWatch::moved && monster && monster->entity.health < w.monsterHealth) {
        say("HIT " + std::to_string(static_cast<int>(w.monsterHealth - monster->entity.health)));
        w.stage = HostWatch::struck;
    }
    if (w.stage == HostWatch::struck && !chat.empty()) {
        say("CHAT " + narrow(chat.front()));
        w.stage = HostWatch::chatted;
    }
    if (w.stage == HostWatch::chatted && connection == host.connections.end()) {
        say("LEFT");
        return true;
    }
    return false;
}

// How far the client has got with its visit.
struct ClientVisit {
    enum Stage { waiting, joined, struck, left } stage = waiting;
    int64_t ownHostId = 0; // its id on its own host, before it joins the other
    std::chrono::steady_clock::time_point leftAt;
};

// One step of the client's visit; true a moment after it has left.
bool clientStep(World& world, Client& client, Creature& player, uint64_t other,
                const std::vector<std::u16string>& chat, ClientVisit& v)
{
    std::lock_guard lock(world.mainMutex());
    if (v.stage == ClientVisit::waiting && client.isInvitedBy(other) && !client.isConnectedElsewhere()) {
        v.ownHostId = player.id;
        client.join(other);
    }
    if (v.stage == ClientVisit::waiting && client.isHost(other) && player.id != v.ownHostId) {
        say("JOINED " + std::to_string(player.id));
        player.entity.position.x = 5 * blocks;
        v.stage = ClientVisit::joined;
    }
    const Creature* monster = world.getCreature(monsterId);
    if (v.stage == ClientVisit::joined && monster) {
        say("SAW " + std::to_string(monsterId));
        HitRecord hit;
        hit.attackerId = player.id;
        hit.targetId = monsterId;
        hit.damage = 7.0f;
        hit.position = monster->entity.position;
        world.worldUpdate.hits.push_back(hit);
        client.collectOwnEvents(world.worldUpdate);
        world.worldUpdate = WorldUpdate{};
        client.outChat.push_back(u"hello from the client");
        v.stage = ClientVisit::struck;
    }
    if (v.stage == ClientVisit::struck && !chat.empty()) {
        say("CHAT " + narrow(chat.front()));
        client.joinOwnHost();
        v.leftAt = std::chrono::steady_clock::now();
        say("LEFT");
        v.stage = ClientVisit::left;
    }
    // A moment for the leave to go out before the process ends.
    return v.stage == ClientVisit::left && std::chrono::steady_clock::now() - v.leftAt > std::chrono::milliseconds(500);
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
    auto transport = openTransport(options, *identity, error);
    if (!transport) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // What a friend writes into its own friends.txt to know this player.
    say("KEY " + platform::online::toHex(identity->publicKey()) + " 127.0.0.1 " + std::to_string(transport->port()));
    const uint64_t other = identity->friends().front().id;
    const bool isHost = options.role == "host";

    World world;
    world.initialise(7, "");
    auto owned = std::make_unique<Creature>(99);
    Creature* player = owned.get();
    player->entity.kind = creature_kind::kPlayer;
    player->entity.position = {isHost ? 0 : blocks, 0, 10 * blocks};
    world.addCreature(std::move(owned));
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

    HostWatch watch;
    ClientVisit visit;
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
        const bool done =
            isHost ? hostStep(host, other, chat, watch) : clientStep(world, *client, *player, other, chat, visit);
        if (done) {
            exitCode = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (exitCode != 0)
        say("TIMEOUT");
    client.reset();
    return exitCode;
}
