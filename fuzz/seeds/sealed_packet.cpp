/*
 * Seals a chat message with SealedLink and puts a byte in front that is one above the channel
 * number. The seeds are the whole message on channel 0, its first four bytes on channel 1, and the
 * first packet cut short.
 */
#include "fuzz/sealed_keys.h"
#include "fuzz/seeds/seed_registry.h"
#include "platform/online/sealed_link.h"

#include <sodium.h>

FUZZ_SEEDS(sealed_packet)
{
    if (sodium_init() < 0)
        return {};
    platform::online::SealedLink sender(fuzz::sealedSenderKeys());
    const uint8_t chat[] = {14, 0, 0, 0, 2, 0, 0, 0, 'h', 0, 'i', 0};
    std::vector<uint8_t> first{1}; // channel 0
    const std::vector<uint8_t> sealed = sender.seal(0, chat, sizeof chat);
    first.insert(first.end(), sealed.begin(), sealed.end());
    std::vector<uint8_t> second{2}; // channel 1, counter 0 there too
    const std::vector<uint8_t> other = sender.seal(1, chat, 4);
    second.insert(second.end(), other.begin(), other.end());
    // Twelve bytes are the channel byte and eleven of the sealed ones.
    std::vector<uint8_t> cut(first.begin(), first.begin() + 12);
    return {first, second, cut};
}
