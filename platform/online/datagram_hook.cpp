/*
 * Supplies the send function ENet calls, joining its buffers into one datagram and letting the
 * calling thread's signer add a trailer. SigningOnThisThread sets that signer for a scope; other
 * threads are unaffected.
 */
#include "platform/online/datagram_hook.h"

#include <enet/enet.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace platform::online {

namespace {

thread_local DatagramSigner* threadSigner = nullptr;

int sendWhole(ENetSocket socket, const ENetAddress* address, const uint8_t* data, size_t size)
{
    sockaddr_in to{};
    msghdr message{};
    if (address) {
        to.sin_family = AF_INET;
        to.sin_port = ENET_HOST_TO_NET_16(address->port);
        // ENet keeps the host in network byte order but the port in host order, so only the port
        // is converted.
        to.sin_addr.s_addr = address->host;
        message.msg_name = &to;
        message.msg_namelen = sizeof to;
    }
    iovec part{const_cast<uint8_t*>(data), size};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent < 0)
        return errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<int>(sent);
}

} // namespace

SigningOnThisThread::SigningOnThisThread(DatagramSigner* s) : before_(threadSigner)
{
    threadSigner = s;
}

SigningOnThisThread::~SigningOnThisThread()
{
    // Restoring the earlier signer lets scopes nest, provided they end in reverse order.
    threadSigner = before_;
}

} // namespace platform::online

// ENet's own does what this does but for the trailer: one datagram from the
// buffers, sent without a signal; a full socket buffer is nothing sent.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t bufferCount)
{
    using namespace platform::online;
    uint8_t datagram[ENET_PROTOCOL_MAXIMUM_MTU + largestTrailer];
    size_t size = 0;
    for (size_t i = 0; i < bufferCount; ++i) {
        // Comparing with the room left cannot overflow, as size never exceeds the maximum, and
        // largestTrailer bytes stay spare for the signer.
        if (buffers[i].dataLength > ENET_PROTOCOL_MAXIMUM_MTU - size)
            return -1; // larger than ENet ever sends
        std::memcpy(datagram + size, buffers[i].data, buffers[i].dataLength);
        size += buffers[i].dataLength;
    }
    const size_t trailer = threadSigner && address ? threadSigner->signDatagram(socket, address, datagram, size) : 0;
    const int sent = sendWhole(socket, address, datagram, size + trailer);
    // ENet is told its own size, without the trailer it knows nothing of.
    return sent > 0 ? static_cast<int>(size) : sent;
}
