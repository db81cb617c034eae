#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

// Which connection attempts from strangers the transport lets ENet see.
// ENet gives every attempt a slot before anybody is proven, so a stranger
// dialling over and over, or from many ports, could hold every slot a
// friend needs. An address may try a few times a second and have a few
// unproven links at once, and strangers' unproven links together may hold
// only part of the slots. Attempts from the very address and port the
// friends list names are not the gate's (see EnetTransport): the rest of
// the slots are kept for them.
namespace platform::online {

class ConnectionGate {
public:
    struct Limits {
        size_t unprovenPerAddress = 4;
        size_t unproven = 16; // strangers', of the transport's 32 slots
        uint32_t attemptsPerSecond = 4;
        uint32_t attemptBurst = 8;
    };
    // Where an attempt comes from: an IPv4 address and a port, as ENet
    // keeps them.
    struct Source {
        uint32_t address = 0;
        uint16_t port = 0;
    };

    ConnectionGate() = default;
    explicit ConnectionGate(Limits limits) : limits_(limits) {}

    // Whether an attempt may go on, given the unproven links its address
    // holds now and those all strangers hold; a refused one is counted.
    bool admit(Source source, uint32_t nowMs, size_t unprovenFromSource, size_t unprovenStrangers);
    uint64_t refused() const { return refused_; }

private:
    struct Bucket {
        uint32_t tokensMilli = 0; // thousandths of an attempt
        uint32_t lastMs = 0;
    };
    static constexpr size_t maxTracked = 4096;

    Limits limits_;
    // By address.
    std::map<uint32_t, Bucket> buckets_;
    uint64_t refused_ = 0;
};

} // namespace platform::online
