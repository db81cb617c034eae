// The single records a client sends its host, and the chat text: the first
// byte chooses the reader, the rest is the payload after the message id.
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/payloads.h"
#include "net/record_codecs.h"
#include "world/projectiles/projectile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    zarn::ByteBuffer in(std::vector<uint8_t>(data + 1, data + size));
    const int32_t payload = in.size();
    // Remainders 0 to 4 choose the record readers and 5 the chat text, so a first byte of 11 reads
    // chat.
    switch (data[0] % 6) {
    case 0: {
        zarn::Interaction request;
        const bool read = zarn::readInteraction(in, request);
        // A payload longer than one image is accepted as well. The item is checked even after a
        // failed read, so a refused request must still hold a valid one.
        FUZZ_CHECK(read == (payload >= zarn::interactionImageSize));
        fuzz::checkItem(request.item);
        break;
    }
    case 1: {
        zarn::HitRecord hit;
        // A marker: a refused hit must leave this field alone and still use up the payload.
        hit.attackerId = 7;
        if (!zarn::readHit(in, hit))
            FUZZ_CHECK(hit.attackerId == 7 && in.remaining() == 0);
        FUZZ_CHECK(hit.critical <= 1);
        break;
    }
    case 2: {
        zarn::SoundEvent sound;
        zarn::readSoundEvent(in, sound);
        break;
    }
    case 3: {
        zarn::StatusEffectEvent event;
        zarn::readStatusEffectEvent(in, event);
        break;
    }
    case 4: {
        zarn::Projectile projectile;
        zarn::readProjectile(in, projectile);
        break;
    }
    default: {
        std::u16string text;
        if (zarn::readChatText(in, text)) {
            FUZZ_CHECK(!text.empty());
            FUZZ_CHECK(text.size() <= static_cast<size_t>(zarn::maxChatLength));
            // Text takes two bytes a unit and four more besides, so three units need a payload of
            // at least 10 bytes.
            FUZZ_CHECK(text.size() * 2 + 4 <= static_cast<size_t>(payload));
        }
        break;
    }
    }
    FUZZ_CHECK(in.cursor <= in.size());
    return 0;
}
