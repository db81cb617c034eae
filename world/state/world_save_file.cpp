#include "world/state/world_save_file.h"

#include <cstdint>
#include <cstdio>

namespace zarn {
namespace {

// Far below the 255 bytes a file name may have on common file systems,
// leaving room for the prefix, the hash and the extension.
constexpr size_t longestNamePart = 180;

bool keptAsIs(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

uint64_t fnv1a(const std::string& text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::string safeFileNamePart(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (keptAsIs(c)) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", c);
            out += escaped;
        }
    }
    if (out.size() > longestNamePart) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
        out.resize(longestNamePart);
        out += hash;
    }
    return out;
}

std::string worldSaveFile(const std::string& folder, const std::string& worldName)
{
    return folder + "/world_" + safeFileNamePart(worldName) + ".db";
}

} // namespace zarn
