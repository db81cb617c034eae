/*
 * Two rigs, one over an in-process network and one over loopback sockets, offer the same calls, so
 * a test written as a template can run on either. A test opens endpoints by name, then refers to
 * them by index in that order, and makes friends before it sends. Reading goes through drain,
 * usually inside a condition handed to settle, since delivery may take time. Each rig owns its
 * endpoints and whatever they depend on until it is destroyed.
 */
#pragma once
#include "platform/online/enet_transport.h"
#include "platform/online/identity.h"
#include "platform/online/memory_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Endpoints of one kind of peer transport for the tests that every kind
// must pass: open some, make some friends of others, and wait for what a
// real network delivers a moment later.
namespace transporttest {

using platform::PeerId;
using platform::PeerTransport;

struct MemoryRig {
    static constexpr const char* kind = "memory";

    // Call once per rig: ids count from zero on every call, so a second call would reuse them.
    void open(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i)
            ends.push_back(network.join(id(i), names[i]));
    }
    // One way only: endpoint i is told of the others, and they learn nothing of i. Friendship both
    // ways takes a call for each side.
    void befriend(size_t i, const std::vector<size_t>& others)
    {
        std::vector<PeerId> ids;
        for (size_t o : others)
            ids.push_back(id(o));
        ends[i]->setFriends(ids);
    }
    PeerTransport& at(size_t i) { return *ends[i]; }
    // Computed from the index alone, so it works before open: id(2) is 0x0110000100000102.
    PeerId id(size_t i) const { return 0x0110000100000100ull + i; }
    // Delivery is immediate.
    template <typename Condition>
    bool settle(Condition condition)
    {
        return condition();
    }

    // Declared before the endpoints, so it is destroyed after the rig has released them.
    platform::MemoryNetwork network;
    std::vector<std::shared_ptr<platform::MemoryTransport>> ends;
};

// Endpoints on loopback, each with an identity of its own in a fresh folder.
struct EnetRig {
    static constexpr const char* kind = "enet";

    // Needs a running test, whose name goes into the folder's path; the folder is emptied first in
    // case an earlier run left it behind.
    EnetRig()
        : folder(std::filesystem::path(::testing::TempDir())
                 / ("enet_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~EnetRig()
    {
        // Endpoints go before the identities they were opened with, and the folder goes last.
        ends.clear();
        identities.clear();
        std::filesystem::remove_all(folder);
    }

    void open(const std::vector<std::string>& names, uint32_t timeoutMs = 10000, uint32_t handshakeMs = 5000)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            std::string error;
            identities.push_back(platform::online::Identity::open((folder / std::to_string(i)).string(), error));
            // A failed ASSERT leaves only this function, not the test that called it.
            ASSERT_TRUE(identities.back()) << error;
            platform::online::EnetTransportConfig config;
            config.bindHost = "127.0.0.1";
            config.timeoutMs = timeoutMs;
            config.handshakeMs = handshakeMs;
            ends.push_back(platform::online::EnetTransport::open(*identities.back(), config, error));
            ASSERT_TRUE(ends.back()) << error;
            this->names.push_back(names[i]);
        }
    }
    platform::online::Friend entryOf(size_t o) const
    {
        platform::online::Friend entry;
        entry.name = names[o];
        entry.publicKey = identities[o]->publicKey();
        entry.id = identities[o]->userId();
        entry.host = "127.0.0.1";
        // The port comes from the live endpoint, as open asks for none in particular; endpoint o
        // must therefore still exist.
        entry.port = ends[o]->port();
        return entry;
    }
    void befriend(size_t i, const std::vector<size_t>& others)
    {
        std::vector<platform::online::Friend> entries;
        for (size_t o : others)
            entries.push_back(entryOf(o));
        ends[i]->setFriends(entries);
    }
    PeerTransport& at(size_t i) { return *ends[i]; }
    PeerId id(size_t i) const { return identities[i]->userId(); }
    // Another run of endpoint i's program: its identity, on the port given
    // (0 for any), knowing the others as friends.
    std::unique_ptr<platform::online::EnetTransport> restart(size_t i, uint16_t port, const std::vector<size_t>& others)
    {
        platform::online::EnetTransportConfig config;
        config.bindHost = "127.0.0.1";
        config.port = port;
        for (size_t o : others)
            config.friends.push_back(entryOf(o));
        std::string error;
        auto end = platform::online::EnetTransport::open(*identities[i], config, error);
        EXPECT_TRUE(end) << error;
        return end;
    }
    // Polls until the condition holds; false when it still does not after
    // ten seconds (a loaded machine under the sanitizers is slow).
    template <typename Condition>
    bool settle(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::filesystem::path folder;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<platform::online::Identity>> identities;
    std::vector<std::unique_ptr<platform::online::EnetTransport>> ends;
};

struct Read {
    PeerId sender;
    std::string bytes;
    friend bool operator==(const Read&, const Read&) = default;
};

// Takes whatever waits on the channel now, without blocking; an empty packet still yields a Read
// with empty bytes.
inline std::vector<Read> drain(PeerTransport& t, int channel)
{
    std::vector<Read> reads;
    uint32_t size = 0;
    while (t.isPacketAvailable(size, channel)) {
        std::string buffer(size, '\0');
        PeerId sender = 0;
        EXPECT_TRUE(t.readPacket(buffer.data(), size, size, sender, channel));
        reads.push_back({sender, buffer});
    }
    return reads;
}

// Checks that the transport accepted the packet, not that it arrived.
inline void send(PeerTransport& from, PeerId to, const std::string& s, int channel)
{
    EXPECT_TRUE(from.sendPacket(to, s.data(), static_cast<uint32_t>(s.size()), channel));
}

} // namespace transporttest
