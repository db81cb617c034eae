#pragma once
#include "platform/online/handshake.h"

#include <enet/enet.h>

#include <chrono>
#include <optional>
#include <vector>

// Peers that speak raw ENet to a transport without being one.
namespace transporttest {

namespace hs = platform::online::handshake;

// A peer that speaks ENet to a transport without being one.
class RawPeer {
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
    }
    ~RawPeer() { enet_host_destroy(host_); }

    // The next event of the type within ten seconds; received bytes go to data.
    bool waitFor(ENetEventType type, std::vector<uint8_t>* data = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            ENetEvent event;
            if (enet_host_service(host_, &event, 5) <= 0)
                continue;
            const ENetEventType got = event.type;
            if (got == ENET_EVENT_TYPE_RECEIVE) {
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
    void send(int channel, const std::vector<uint8_t>& bytes)
    {
        enet_peer_send(peer_, static_cast<enet_uint8>(channel),
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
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
    peer.send(2, hs::encodeHello(h.ours));
    peer.send(2, hs::encodeProof(hs::prove(signer, h.transcript, hs::Role::dialler)));
    return h;
}

} // namespace transporttest
