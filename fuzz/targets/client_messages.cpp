// Messages from hosts and friends to a client playing on a friend's host,
// applied as its frames do. Each message is a 2-byte length, a byte that
// picks the sender (the own host through the link, the host it plays on,
// or another friend; with bit 7 set a frame follows the message) and the
// message bytes.
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/client.h"
#include "net/messages.h"
#include "platform/online/memory_transport.h"

namespace {

constexpr platform::PeerId clientOwnId = 1000;
constexpr platform::PeerId clientSenders[] = {clientOwnId, 2001, 2002};
constexpr size_t clientMaxMessages = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::MemoryNetwork network;
    auto transport = network.join(clientOwnId, "Me");
    transport->setFriends({clientSenders[1], clientSenders[2]});
    auto host = network.join(clientSenders[1], "Host");
    auto other = network.join(clientSenders[2], "Other");
    zarn::World world;
    world.initialise(7, "");
    auto* player = new zarn::Creature(99);
    player->entity.kind = zarn::creature_kind::kPlayer;
    world.addCreature(std::unique_ptr<zarn::Creature>(player));
    world.localPlayer = player;
    zarn::WorldUpdate received;
    size_t chatLines = 0;
    zarn::ClientHooks hooks;
    hooks.queueChatMessage = [&](const zarn::ChatMessage& line) {
        FUZZ_CHECK(!line.text.empty() && line.text.size() <= static_cast<size_t>(zarn::maxChatLength));
        ++chatLines;
    };
    hooks.addChatMessage = [&](const std::u16string&, float, float, float) { ++chatLines; };
    uint32_t now = 50000;
    {
        zarn::Client client(world, received, *transport, hooks, false);
        client.clock = [&now] { return now; };
        client.join(clientSenders[1]);

        size_t at = 0;
        for (size_t n = 0; n < clientMaxMessages && at + 3 <= size; ++n) {
            const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 3);
            const uint8_t who = data[at + 2] % 3;
            const bool frameAfter = (data[at + 2] & 0x80) != 0;
            const uint8_t* bytes = data + at + 3;
            at += 3 + length;
            client.enqueueReceived(clientSenders[who], zarn::ByteBuffer(std::vector<uint8_t>(bytes, bytes + length)));
            if (frameAfter) {
                now += 40;
                client.update();
            }
        }
        client.update();

        FUZZ_CHECK(client.received.empty());
        FUZZ_CHECK(world.localPlayer == player);
        FUZZ_CHECK(client.hostSteamId == clientSenders[0] || client.hostSteamId == clientSenders[1]);
        for (const auto& [peer, when] : client.invitations)
            FUZZ_CHECK(peer == clientSenders[0] || peer == clientSenders[1] || peer == clientSenders[2]);
        for (const auto& creature : world.creatures) {
            fuzz::checkEntity(creature->entity);
            FUZZ_CHECK(world.getCreature(creature->id) == creature.get());
        }
    }
    (void)host;
    (void)other;
    (void)chatLines;
    return 0;
}
