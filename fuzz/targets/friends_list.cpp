/*
 * Parses arbitrary text as a friends list and checks that every entry kept has a valid id derived
 * from its public key, a nonzero port, and a host and name within their lengths.
 */
#include "fuzz/fuzz_check.h"
#include "platform/online/identity.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto friends = platform::online::parseFriendsList(text);
    for (size_t i = 0; i < friends.size(); ++i) {
        const auto& entry = friends[i];
        FUZZ_CHECK(platform::online::isValidUserId(entry.id));
        FUZZ_CHECK(entry.id == platform::online::userIdFromPublicKey(entry.publicKey));
        FUZZ_CHECK(entry.port != 0);
        FUZZ_CHECK(!entry.host.empty() && entry.host.size() <= 255);
        FUZZ_CHECK(!entry.name.empty() && entry.name.size() <= 32);
        // Comparing with earlier entries only still covers each pair once.
        for (size_t j = 0; j < i; ++j)
            FUZZ_CHECK(friends[j].publicKey != entry.publicKey);
    }
    return 0;
}
