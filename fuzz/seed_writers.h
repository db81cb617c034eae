#pragma once

#include "fuzz/seeds/seed_registry.h"

#include <map>
#include <string>

// Every seed writer registered with FUZZ_SEEDS in this program, by target.
namespace fuzz {

const std::map<std::string, SeedWriter>& seedWriters();

} // namespace fuzz
