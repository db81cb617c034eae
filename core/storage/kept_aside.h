#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

class Database;

// Keeps a copy of a blob that could not be read under the first of
// "<base>", "<base>.2", "<base>.3", … that is free or holds these very
// bytes already. The key it is kept under, or empty when the keys could not
// be read or the copy could not be written.
std::string keepBlobAside(Database& db, const std::string& base, const std::vector<uint8_t>& blob);

} // namespace zarn
