#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace zarn {

struct RiffChunk {
    uint32_t size = 0;
    // Where the chunk's payload starts in the file.
    uint64_t offset = 0;
};

// Finds a chunk by its four-character code in a RIFF file, descending into
// the RIFF list. Sizes are taken as stored: no pad byte is skipped after an
// odd size. Nothing when the file does not start with "RIFF" or the chunk is
// not there.
std::optional<RiffChunk> findRiffChunk(std::FILE* file, const char (&code)[5]);

// Reads size bytes at the offset; false when the file holds fewer.
bool readRiffChunk(std::FILE* file, void* target, uint32_t size, uint64_t offset);

// The bytes from the offset to the end of the file.
uint64_t bytesAfter(std::FILE* file, uint64_t offset);

} // namespace zarn
