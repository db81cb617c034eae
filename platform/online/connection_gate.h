#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

// Which connection attempts the transport lets ENet see. ENet gives every
// attempt a slot before anybody is proven, so a stranger dialling over and
// over, or from many ports, could hold every slot a friend needs. An
// address may try a few times a second and have a few unproven links at
// once, and unproven links together may hold only part of the slots.
namespace platform::online {

class ConnectionGate {
public:
    struct Limits {
        size_t unprovenPerAddress = 4;
        size_t unproven = 16;        // of the transport's 32 slots
        uint32_t attemptsPerSecond = 4;
        uint32_t attemptBurst = 8;
    };

    ConnectionGate() = default;
    explicit ConnectionGate(Limits limits) : limits_(limits) {}

    // Whether an attempt from the address may go on, given the unproven
    // links the address and everyone hold now; a refused one is counted.
    bool admit(uint32_t address, uint32_t nowMs, size_t unprovenFromAddress, size_t unprovenAll);
    uint64_t refused() const { return refused_; }

private:
    struct Bucket {
        uint32_t tokensMilli = 0; // thousandths of an attempt
        uint32_t lastMs = 0;
    };
    static constexpr size_t maxTracked = 4096;

    Limits limits_;
    std::map<uint32_t, Bucket> buckets_;
    uint64_t refused_ = 0;
};

} // namespace platform::online
