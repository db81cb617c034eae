#include "fuzz/seeds/seed_registry.h"
#include "platform/online/identity.h"

namespace {

std::vector<uint8_t> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

FUZZ_SEEDS(identity_file)
{
    platform::online::IdentityRecord record;
    record.personaName = "Ann of the Hills";
    for (size_t i = 0; i < record.seed.size(); ++i)
        record.seed[i] = uint8_t(i * 37 + 11);
    const std::string older = platform::online::formatIdentityFile(record);
    // Not the seed's own key: the file alone cannot tell, and reading it
    // does not ask.
    platform::online::PublicKey& key = record.publicKey.emplace();
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 53 + 7);
    // As this build writes it, and as a build before the public key did.
    return {bytes(platform::online::formatIdentityFile(record)), bytes(older),
            bytes("# kept by hand\nseed " + std::string(64, 'F') + "\nname \xc3\xa9lodie\n")};
}
