#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(enet_answer)
{
    // ENet's answer to an attempt, alone and behind an acknowledgement and
    // a ping, with the sent time.
    std::vector<uint8_t> answer{0x80 | 3, 0xFF, 0, 1, 0, 3, 0, 0};
    answer.resize(40, 0);
    answer.insert(answer.end(), {0xA1, 0xB2, 0xC3, 0xD4});
    std::vector<uint8_t> alone{0x00, 0x00};
    alone.insert(alone.end(), answer.begin(), answer.end());
    std::vector<uint8_t> behind{0x80, 0x00, 0x12, 0x34, 1, 0xFF, 0, 1, 0, 1, 0x12, 0x34, 0x80 | 5, 0xFF, 0, 2};
    behind.insert(behind.end(), answer.begin(), answer.end());
    return {alone, behind};
}
