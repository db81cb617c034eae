#pragma once
#include <cstddef>
#include <cstdint>

// ENet's library sends every datagram through its function enet_socket_send,
// and calls it through the symbol table: this program defines it (see
// datagram_hook.cpp), so each datagram ENet sends passes here, whole, on the
// thread that serviced the ENet host. The signer set on that thread may add
// a trailer to it.
namespace platform::online {

inline constexpr size_t largestTrailer = 64;

class DatagramSigner {
public:
    // Appends a trailer to the datagram of size bytes (the buffer has room
    // for largestTrailer more) that goes out through the socket, and returns
    // its length; 0 leaves the datagram as it is. `to` is the address ENet
    // sends to: its ENetAddress, the one in the sending ENetPeer, which
    // tells that peer apart from others at the same address.
    virtual size_t signDatagram(int socket, const void* to, uint8_t* datagram, size_t size) = 0;

protected:
    ~DatagramSigner() = default;
};

// While one lives, what ENet sends on this thread goes past the signer.
class SigningOnThisThread {
public:
    explicit SigningOnThisThread(DatagramSigner* signer);
    ~SigningOnThisThread();
    SigningOnThisThread(const SigningOnThisThread&) = delete;
    SigningOnThisThread& operator=(const SigningOnThisThread&) = delete;

private:
    DatagramSigner* before_;
};

} // namespace platform::online
