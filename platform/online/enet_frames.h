#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

// What the transport reads of a datagram before ENet does, in ENet's own
// framing: a header naming the slot (with the sent time when its flag is
// set), then commands one after another.
namespace platform::online::enet_frames {

// The connection id (as ENet's peer keeps it) of the answer to a connection attempt (ENet's
// VERIFY_CONNECT) among the datagram's leading commands; none when there is
// no such answer, when a command carrying data comes first, or when the
// datagram is compressed or cut short.
std::optional<uint32_t> answeredAttempt(const uint8_t* data, size_t size);

// The connection id of the attempt (ENet's CONNECT) the datagram begins
// with; none when it begins with anything else, or is compressed or cut
// short.
std::optional<uint32_t> attemptId(const uint8_t* data, size_t size);

// Whether the datagram reads whole as ENet's, uncompressed, and none of its
// commands (an acknowledgement included) names a channel below `lowest`.
bool keepsOffChannelsBelow(const uint8_t* data, size_t size, uint8_t lowest);

} // namespace platform::online::enet_frames
