#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The peer services the game uses: who the local user is, the friends list,
// and reliable, ordered packets on numbered channels between users named by
// 64-bit ids. A peer's packets reach us only once we have accepted its
// session (or have sent to it first); until then its first packet raises a
// session request, delivered by runCallbacks on the thread that calls it.
//
// Implementations are safe to call from several threads at once.
namespace platform {

using PeerId = uint64_t;

class PeerTransport {
public:
    virtual ~PeerTransport() = default;

    // The local user's id, stable for the run.
    virtual PeerId localId() const = 0;

    // Immediate friends, by index; and a friend's shown name (narrow text,
    // empty when unknown).
    virtual int friendCount() const = 0;
    virtual PeerId friendByIndex(int index) const = 0;
    virtual std::string personaName(PeerId peer) const = 0;
    // Whether the friend runs this same game now.
    virtual bool isPlayingThisGame(PeerId peer) const = 0;
    // Whether the id is one of the immediate friends.
    bool isFriend(PeerId peer) const;

    // The handler of session requests; an empty one unregisters.
    virtual void setSessionRequestHandler(std::function<void(PeerId)> handler) = 0;
    // Runs what is due: session requests, on the calling thread.
    virtual void runCallbacks() = 0;
    // Lets the peer's packets through, those already held included.
    virtual bool acceptSession(PeerId peer) = 0;

    // Queues a reliable packet; false when it cannot be sent (no such peer,
    // an empty or oversized packet). Never blocks.
    virtual bool sendPacket(PeerId target, const void* data, uint32_t size, int channel) = 0;
    // Whether a packet waits on the channel, and its size.
    virtual bool isPacketAvailable(uint32_t& size, int channel) = 0;
    // Takes the oldest packet of the channel into `buffer` (at most
    // `capacity` bytes) with its size and sender; false when none waits or
    // it does not fit (it then stays queued).
    virtual bool readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender,
                            int channel) = 0;

    // 0 names nobody.
    static bool isValidId(PeerId peer) { return peer != 0; }
};

} // namespace platform
