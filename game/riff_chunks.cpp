/*
 * Walks a RIFF file header by header until a four-character code matches, then reads payloads back
 * by the offset found. The functions share the file's one read position, so each seeks from the
 * start or end first and none relies on where another left it.
 */
#include "game/riff_chunks.h"

#include <cstring>

namespace zarn {

namespace {

uint32_t littleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

std::optional<RiffChunk> findRiffChunk(std::FILE* file, const char (&code)[5])
{
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    uint64_t offset = 0;
    for (bool first = true;; first = false) {
        uint8_t header[8];
        if (std::fread(header, 1, sizeof header, file) != sizeof header)
            return std::nullopt;
        const bool riff = std::memcmp(header, "RIFF", 4) == 0;
        if (first && !riff)
            return std::nullopt;
        const uint32_t storedSize = littleEndian32(header + 4);
        uint32_t size = storedSize;
        if (riff) {
            // The RIFF list counts as its 4-byte form type; the search goes on
            // into the chunks it holds.
            size = 4;
            uint8_t formType[4];
            if (std::fread(formType, 1, sizeof formType, file) != sizeof formType)
                return std::nullopt;
        } else if (std::fseek(file, long(size), SEEK_CUR) != 0) {
            return std::nullopt;
        }
        // The offset is moved past the 8-byte header before the match, so it names the payload.
        // With a 16-byte "fmt " chunk followed by "data": RIFF ends at 8, its form type at 12,
        // "fmt " has its payload at 20 and ends at 36, "data" has its payload at 44.
        offset += 8;
        if (std::memcmp(header, code, 4) == 0)
            return RiffChunk{storedSize, offset};
        offset += size;
    }
}

bool readRiffChunk(std::FILE* file, void* target, uint32_t size, uint64_t offset)
{
    if (std::fseek(file, long(offset), SEEK_SET) != 0)
        return false;
    return std::fread(target, 1, size, file) == size;
}

uint64_t bytesAfter(std::FILE* file, uint64_t offset)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    // A failed ftell gives -1, which counts as no bytes.
    const long end = std::ftell(file);
    return end > 0 && uint64_t(end) > offset ? uint64_t(end) - offset : 0;
}

} // namespace zarn
