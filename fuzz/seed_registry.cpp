#include "fuzz/seed_writers.h"

namespace fuzz {
namespace {

// Filled by static initialisers in any order, so it is made on first use.
std::map<std::string, SeedWriter>& writers()
{
    static std::map<std::string, SeedWriter> registered;
    return registered;
}

} // namespace

bool registerSeeds(const char* target, SeedWriter writer)
{
    writers()[target] = writer;
    return true;
}

const std::map<std::string, SeedWriter>& seedWriters() { return writers(); }

} // namespace fuzz
