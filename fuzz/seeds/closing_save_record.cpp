/*
 * Makes one seed from the text that ClosingSaveRecord::text gives for two failure messages, copied
 * byte for byte.
 */
#include "fuzz/seeds/seed_registry.h"
#include "game/saves/closing_save_record.h"

#include <string>

FUZZ_SEEDS(closing_save_record)
{
    const std::string text = zarn::ClosingSaveRecord::text(
        {"Your character could not be saved: database or disk is full.",
         "The world could not be saved: its file Save/ world.db cannot be opened."});
    return {{text.begin(), text.end()}};
}
