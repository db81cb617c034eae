#include "fuzz/fuzz_check.h"
#include "platform/online/identity.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = platform::online::parseIdentityFile(text);
    if (!record)
        return 0;
    // A file with a format line always has its public key.
    FUZZ_CHECK(record->format == 1 || (record->format >= platform::online::identityFileFormat && record->publicKey));
    // What was read is written back as the same record, with a name that
    // can be shown, in this build's format once it has its key.
    const auto again = platform::online::parseIdentityFile(platform::online::formatIdentityFile(*record));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->seed == record->seed);
    FUZZ_CHECK(again->personaName == record->personaName);
    FUZZ_CHECK(again->publicKey == record->publicKey);
    FUZZ_CHECK(again->format == (record->publicKey ? platform::online::identityFileFormat : 1));
    FUZZ_CHECK(!record->personaName.empty() && record->personaName.size() <= 32);
    return 0;
}
