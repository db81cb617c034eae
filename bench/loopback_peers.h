#pragma once

#include "platform/online/enet_transport.h"
#include "platform/online/identity.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Players on this machine's loopback, each with an identity of its own in the
// folder and a UDP end: end 0 is the host, every other end lists only the host
// as a friend, and the host lists them all and accepts every session.
struct LoopbackPeers {
    std::vector<std::unique_ptr<platform::online::Identity>> identities; // 0 the host
    std::vector<std::unique_ptr<platform::online::EnetTransport>> ends;  // 0 the host

    // False with the reason in error when an identity or an end cannot be made.
    bool open(const std::filesystem::path& folder, int others, const std::string& namePrefix, std::string& error)
    {
        using platform::online::EnetTransport;
        for (int i = 0; i <= others; ++i) {
            identities.push_back(platform::online::Identity::open((folder / ("id" + std::to_string(i))).string(), error));
            if (!identities.back())
                return false;
            platform::online::EnetTransportConfig config;
            config.bindHost = "127.0.0.1";
            ends.push_back(EnetTransport::open(*identities.back(), config, error));
            if (!ends.back())
                return false;
        }
        auto entry = [&](int i) {
            platform::online::Friend f;
            f.name = namePrefix + std::to_string(i);
            f.publicKey = identities[i]->publicKey();
            f.id = identities[i]->userId();
            f.host = "127.0.0.1";
            f.port = ends[i]->port();
            return f;
        };
        std::vector<platform::online::Friend> clients;
        for (int i = 1; i <= others; ++i) {
            clients.push_back(entry(i));
            ends[i]->setFriends({entry(0)});
        }
        EnetTransport* host = ends[0].get();
        host->setFriends(clients);
        host->setSessionRequestHandler([host](platform::PeerId peer) { host->acceptSession(peer); });
        return true;
    }
};
