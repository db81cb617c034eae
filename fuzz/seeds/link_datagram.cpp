#include "fuzz/sealed_keys.h"
#include "fuzz/seeds/seed_registry.h"
#include "platform/online/datagram_tag.h"

#include <sodium.h>

FUZZ_SEEDS(link_datagram)
{
    if (sodium_init() < 0)
        return {};
    using platform::online::DatagramTag;
    // A game packet and its acknowledgement as a proven link sends them,
    // tagged; the handshake's, untagged; and a game packet, untagged.
    DatagramTag sender(fuzz::sealedSenderKeys());
    const std::vector<uint8_t> game{0x80, 0x01, 0x12, 0x34, 0x80 | 6, 1, 0, 7, 0, 3, 'a', 'b', 'c'};
    const std::vector<uint8_t> ack{0x80, 0x01, 0x12, 0x35, 1, 1, 0, 8, 0, 7, 0x12, 0x30};
    std::vector<std::vector<uint8_t>> seeds;
    for (const auto& plain : {game, ack}) {
        std::vector<uint8_t> tagged = plain;
        tagged.resize(plain.size() + DatagramTag::trailerSize);
        sender.sign(tagged.data(), plain.size());
        seeds.push_back(tagged);
    }
    seeds.push_back({0x00, 0x01, 0x80 | 6, 2, 0, 1, 0, 2, 'h', 'i', 1, 0xFF, 0, 2, 0, 1, 0x12, 0x34});
    seeds.push_back(game);
    return seeds;
}
