#pragma once
#include "platform/online/handshake.h"

// Fixed session keys for the sealed-packet target and its seeds: what the
// sender transmits with, the receiver receives with.
namespace fuzz {

inline platform::online::handshake::SessionKeys sealedSenderKeys()
{
    platform::online::handshake::SessionKeys keys;
    keys.receive.fill(0x11);
    keys.transmit.fill(0x22);
    return keys;
}

inline platform::online::handshake::SessionKeys sealedReceiverKeys()
{
    platform::online::handshake::SessionKeys keys;
    keys.receive.fill(0x22);
    keys.transmit.fill(0x11);
    return keys;
}

} // namespace fuzz
