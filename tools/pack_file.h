#pragma once

// Content tools write their files through this, so a rebuild that makes the
// same bytes leaves the file and its time alone and nothing downstream
// rebuilds.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// False when the file could not be written.
inline bool writeIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
