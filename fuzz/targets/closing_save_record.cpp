// The record of what was not saved as the game last closed, as the next
// start reads it from the save folder.
#include "fuzz/fuzz_check.h"
#include "game/saves/closing_save_record.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Record = zarn::ClosingSaveRecord;
    const std::vector<std::string> lines = Record::lines(std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(lines.size() <= Record::maxLines);
    const size_t lead = std::strlen(Record::toldAs);
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.starts_with(Record::toldAs));
        FUZZ_CHECK(line.size() > lead && line.size() <= lead + Record::maxLineBytes);
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    }
    // Kept again untold, the lines read back as they are, and all of the
    // record is read.
    FUZZ_CHECK(Record::lines(Record::text(lines)) == lines);
    FUZZ_CHECK(Record::text(lines).size() <= Record::maxRecordBytes);
    return 0;
}
