#include "fuzz/fuzz_bytes.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"
#include "world/world_state_store.h"

// The first byte: 0 no check beside the blob, 1 its own, else the next four.
FUZZ_SEEDS(world_state_store)
{
    const std::vector<uint8_t> current = fuzz::worldStateBlob(fuzz::seedWorldState());
    std::vector<uint8_t> older = current;
    older[0] = 43;
    const std::vector<uint8_t> none{0}, own{1}, given{2};
    std::vector<uint8_t> flipped = current;
    flipped[20] ^= 0x5A;
    const std::vector<uint8_t> check = zarn::worldStateCheck(current);
    return {fuzz::concat({none, current}), fuzz::concat({none, older}), fuzz::concat({own, current}),
            fuzz::concat({given, check, flipped})};
}
