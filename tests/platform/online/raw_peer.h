#pragma once
#include "platform/online/datagram_hook.h"
#include "platform/online/datagram_tag.h"
#include "platform/online/handshake.h"

#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Peers that speak raw ENet to a transport without being one.
namespace transporttest {

namespace hs = platform::online::handshake;

// A peer that speaks ENet to a transport without being one. Given the
// link's keys it tags its datagrams as a transport does, from the
// transport's proof or the first tagged datagram it hears, and strips the
// tags of what it hears.
class RawPeer : private platform::online::DatagramSigner {
public:
    explicit RawPeer(uint16_t port, const char* from = nullptr)
    {
        enet_initialize();
        ENetAddress own{};
        if (from)
            enet_address_set_host(&own, from);
        host_ = enet_host_create(from ? &own : nullptr, 1, 3, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 3, 0);
        host_->mtu = ENET_HOST_DEFAULT_MTU - platform::online::DatagramTag::trailerSize;
        host_->intercept = [](ENetHost* host, ENetEvent*) {
            RawPeer* self = servicing();
            if (self && self->tag_ && self->tag_->verify(host->receivedData, host->receivedDataLength)) {
                host->receivedDataLength -= platform::online::DatagramTag::trailerSize;
                self->tagging_ = true;
            }
            return 0;
        };
    }
    ~RawPeer()
    {
        const Servicing on(this);
        enet_host_destroy(host_);
    }
    void useKeys(const hs::SessionKeys& keys) { tag_ = std::make_unique<platform::online::DatagramTag>(keys); }

    // The next event of the type within ten seconds; received bytes go to data.
    bool waitFor(ENetEventType type, std::vector<uint8_t>* data = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const Servicing on(this);
        while (std::chrono::steady_clock::now() < deadline) {
            ENetEvent event;
            if (enet_host_service(host_, &event, 5) <= 0)
                continue;
            const ENetEventType got = event.type;
            if (got == ENET_EVENT_TYPE_RECEIVE) {
                // The transport sends its proof once it holds the keys.
                if (tag_ && event.channelID == 2 && hs::decodeProof(event.packet->data, event.packet->dataLength))
                    tagging_ = true;
                if (data)
                    data->assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            if (got == type)
                return true;
            if (got == ENET_EVENT_TYPE_DISCONNECT)
                return false;
        }
        return false;
    }
    // Lets ENet do its work (acknowledge, ping) for a moment.
    void service()
    {
        const Servicing on(this);
        ENetEvent event;
        if (enet_host_service(host_, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // Sends commands written by hand as a datagram of the link, after a
    // header naming the transport's slot and session and the sent time;
    // tagged once it tags.
    void sendDatagram(const std::vector<uint8_t>& commands)
    {
        const Servicing on(this);
        const unsigned header = 0x8000 | peer_->outgoingPeerID | peer_->outgoingSessionID << 12; // with the sent time
        const uint32_t now = enet_time_get();
        std::vector<uint8_t> d{uint8_t(header >> 8), uint8_t(header), uint8_t(now >> 8), uint8_t(now)};
        d.insert(d.end(), commands.begin(), commands.end());
        const ENetBuffer buffer{d.data(), d.size()};
        enet_socket_send(host_->socket, &peer_->address, &buffer, 1);
    }
    void send(int channel, const std::vector<uint8_t>& bytes)
    {
        const Servicing on(this);
        enet_peer_send(peer_, static_cast<enet_uint8>(channel),
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }

private:
    // ENet's hook has no room for a pointer of ours.
    static RawPeer*& servicing()
    {
        static thread_local RawPeer* current = nullptr;
        return current;
    }
    struct Servicing : platform::online::SigningOnThisThread {
        explicit Servicing(RawPeer* peer) : SigningOnThisThread(peer), before(servicing()) { servicing() = peer; }
        ~Servicing() { servicing() = before; }
        RawPeer* before;
    };
    size_t signDatagram(int socket, const void*, uint8_t* datagram, size_t size) override
    {
        if (!tagging_ || socket != host_->socket)
            return 0;
        tag_->sign(datagram, size);
        return platform::online::DatagramTag::trailerSize;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::unique_ptr<platform::online::DatagramTag> tag_;
    bool tagging_ = false;
};

// The dialler's half of the handshake, spoken by a raw peer that claims
// `claimed` and signs with `signer`: its hello and proof, the transport's
// hello, and the keys the two would share.
struct RawHandshake {
    hs::Hello theirs;
    hs::Hello ours;
    std::vector<uint8_t> transcript;
    std::optional<hs::SessionKeys> keys;
};

inline std::optional<RawHandshake> dialHandshake(RawPeer& peer, const platform::online::Identity& signer,
                                          const platform::online::PublicKey& claimed)
{
    std::vector<uint8_t> bytes;
    if (!peer.waitFor(ENET_EVENT_TYPE_CONNECT) || !peer.waitFor(ENET_EVENT_TYPE_RECEIVE, &bytes))
        return std::nullopt;
    const auto theirs = hs::decodeHello(bytes.data(), bytes.size());
    if (!theirs)
        return std::nullopt;
    const hs::Ephemeral ephemeral;
    RawHandshake h{*theirs, {claimed, ephemeral.publicKey(), hs::freshInstance()}, {}, {}};
    h.transcript = hs::transcript(h.ours, h.theirs);
    h.keys = hs::sessionKeys(hs::Role::dialler, ephemeral, h.theirs.ephemeral);
    if (h.keys)
        peer.useKeys(*h.keys);
    peer.send(2, hs::encodeHello(h.ours));
    peer.send(2, hs::encodeProof(hs::prove(signer, h.transcript, hs::Role::dialler)));
    return h;
}

} // namespace transporttest
