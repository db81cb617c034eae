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

// A peer that speaks ENet to a transport without being one. It makes the
// handshake's datagrams by hand (see dialHandshake), then dials with ENet,
// tagging every datagram with the link's keys as a transport does and
// stripping the tags of what it hears.
class RawPeer : private platform::online::DatagramSigner {
public:
    explicit RawPeer(uint16_t port, const char* from = nullptr)
    {
        enet_initialize();
        ENetAddress own{};
        if (from)
            enet_address_set_host(&own, from);
        host_ = enet_host_create(from ? &own : nullptr, 1, 2, 0, 0);
        enet_address_set_host(&to_, "127.0.0.1");
        to_.port = port;
        host_->mtu = ENET_HOST_DEFAULT_MTU - platform::online::DatagramTag::trailerSize;
        host_->intercept = [](ENetHost* host, ENetEvent*) {
            RawPeer* self = servicing();
            if (!self)
                return 0;
            if (hs::isHandshakeDatagram(host->receivedData, host->receivedDataLength)) {
                self->handshake_.assign(host->receivedData, host->receivedData + host->receivedDataLength);
                return 1;
            }
            if (self->tag_ && self->tag_->verify(host->receivedData, host->receivedDataLength))
                host->receivedDataLength -= platform::online::DatagramTag::trailerSize;
            return 0;
        };
    }
    ~RawPeer()
    {
        const Servicing on(this);
        enet_host_destroy(host_);
    }
    // Sends a datagram of the handshake, and the next that comes back
    // within ten seconds (sending it again now and then).
    std::optional<std::vector<uint8_t>> exchange(const std::vector<uint8_t>& datagram)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const Servicing on(this);
        handshake_.clear();
        auto sent = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(300)) {
                sendRaw(datagram);
                sent = std::chrono::steady_clock::now();
            }
            ENetEvent event;
            if (enet_host_service(host_, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (!handshake_.empty())
                return handshake_;
        }
        return std::nullopt;
    }
    void sendRaw(const std::vector<uint8_t>& datagram)
    {
        const ENetBuffer buffer{const_cast<uint8_t*>(datagram.data()), datagram.size()};
        enet_socket_send(host_->socket, &to_, &buffer, 1);
    }
    // ENet's dial, tagged with these keys from its first datagram (or not
    // at all, without keys).
    void connect(const hs::SessionKeys* keys)
    {
        if (keys)
            tag_ = std::make_unique<platform::online::DatagramTag>(*keys);
        peer_ = enet_host_connect(host_, &to_, 2, 0);
    }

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
    // tagged as the link's.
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
    size_t signDatagram(int socket, const void* to, uint8_t* datagram, size_t size) override
    {
        if (!tag_ || socket != host_->socket || !peer_ || to != &peer_->address)
            return 0;
        tag_->sign(datagram, size);
        return platform::online::DatagramTag::trailerSize;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    ENetAddress to_{};
    std::unique_ptr<platform::online::DatagramTag> tag_;
    std::vector<uint8_t> handshake_; // the last handshake datagram heard
};

// The dialler's half of the handshake, spoken by a raw peer that claims
// `claimed` and signs with `signer`: the transport's answer, the keys the
// two would share, and the proof sent; then ENet's dial, tagged.
struct RawHandshake {
    hs::Hello theirs;
    hs::Hello ours;
    std::vector<uint8_t> transcript;
    platform::online::Signature theirProof{};
    std::optional<hs::SessionKeys> keys;
};

inline std::optional<RawHandshake> dialHandshake(RawPeer& peer, const platform::online::Identity& signer,
                                                 const platform::online::PublicKey& claimed)
{
    const hs::Ephemeral ephemeral;
    const hs::Hello ours{claimed, ephemeral.publicKey(), hs::freshInstance()};
    const auto reply = peer.exchange(hs::encodeDial(ours));
    const auto answer = reply ? hs::decodeAnswer(reply->data(), reply->size()) : std::nullopt;
    if (!answer)
        return std::nullopt;
    RawHandshake h{answer->hello, ours, hs::transcript(ours, answer->hello), answer->proof, {}};
    h.keys = hs::sessionKeys(hs::Role::dialler, ephemeral, h.theirs.ephemeral);
    peer.sendRaw(hs::encodeProof(hs::prove(signer, h.transcript, hs::Role::dialler)));
    peer.connect(h.keys ? &*h.keys : nullptr);
    return h;
}

} // namespace transporttest
