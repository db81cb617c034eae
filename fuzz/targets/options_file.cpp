#include "fuzz/fuzz_check.h"
#include "game/options.h"

#include <sstream>
#include <string>

namespace {

bool sameIntegers(const zarn::Options& a, zarn::Options b)
{
    b.guiScale = a.guiScale;
    b.mapScale = a.mapScale;
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    zarn::Options read;
    read.readFrom(in);

    // Whatever was read is written as all 21 keys and reads back the same.
    std::ostringstream out;
    read.writeTo(out);
    const std::string written = out.str();
    size_t lines = 0;
    for (char c : written)
        lines += c == '\n';
    FUZZ_CHECK(lines == 21);
    std::istringstream again(written);
    zarn::Options reread;
    reread.readFrom(again);
    FUZZ_CHECK(sameIntegers(read, reread));
    return 0;
}
