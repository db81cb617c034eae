/*
 * Stores two worlds in a database and returns the bytes of its file.
 */
#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/seeds/seed_registry.h"
#include "game/game.h"
#include "render/models/sprite.h"

// A worlds list of two worlds, as the game stores it.

FUZZ_SEEDS(worlds_list_file)
{
    return {fuzz::storeFileBytes([](const std::string& path) {
        zarn::Database db;
        db.open(path);
        zarn::ByteBuffer count;
        // The count has to match the records below, whose keys are their positions written as
        // text, from "0" up to count - 1.
        count.writeInt32(2);
        db.put("num", count.data);
        zarn::WorldInfo first;
        first.name = "vale";
        first.seed = 42;
        zarn::WorldInfo second;
        second.name = "moor";
        second.seed = -7;
        db.put("0", zarn::Game::worldRecord(first));
        db.put("1", zarn::Game::worldRecord(second));
    })};
}
