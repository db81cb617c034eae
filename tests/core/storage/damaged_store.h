#pragma once
// A store of eight rows of a page or so each whose seventh page is
// overwritten: one damaged page leaves the others to be salvaged.
#include "core/storage/database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

inline void writeDamagedStore(const std::string& path)
{
    {
        zarn::Database before;
        ASSERT_TRUE(before.open(path));
        for (int k = 0; k < 8; ++k)
            ASSERT_TRUE(before.put("row" + std::to_string(k), std::vector<uint8_t>(3000, uint8_t(k))));
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 * 6);
    file << std::string(4096, 'x');
}

} // namespace test_support
