#pragma once
#include "platform/online/datagram_tag.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A man in the middle on loopback: the dialler is told the relay's port as
// the listener's address, and every datagram is passed on, both ways, after
// the relay has seen it and, on the way to the listener, had its chance to
// change it. It knows ENet's framing well enough to find a reliable send.
namespace transporttest {

class UdpRelay {
public:
    // Changes a datagram on its way to the listener; true when it did.
    using Tamper = std::function<bool(std::vector<uint8_t>&)>;

    explicit UdpRelay(uint16_t listenerPort)
    {
        front_ = boundSocket(0);
        back_ = boundSocket(0);
        sockaddr_in to = loopback(listenerPort);
        ::connect(back_, reinterpret_cast<sockaddr*>(&to), sizeof to);
        thread_ = std::thread([this] { run(); });
    }
    ~UdpRelay()
    {
        running_ = false;
        thread_.join();
        ::close(front_);
        ::close(back_);
    }

    uint16_t port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(front_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Every datagram passed so far, both ways.
    std::vector<std::vector<uint8_t>> seen()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void tamperOnce(Tamper tamper)
    {
        std::lock_guard lock(mutex_);
        tamper_ = std::move(tamper);
    }
    bool tampered()
    {
        std::lock_guard lock(mutex_);
        return !tamper_;
    }
    // From now on, both ways, one datagram in ten is lost and one in five
    // held back and sent after the next (or after a quiet moment), drawn
    // from the seed.
    void loseAndCross(uint32_t seed)
    {
        std::lock_guard lock(mutex_);
        lossy_ = true;
        draws_ = seed | 1;
    }

    // From now on, each datagram waits this long before it is passed on,
    // both ways: a path of twice that round trip.
    void delay(uint32_t ms)
    {
        std::lock_guard lock(mutex_);
        delayMs_ = ms;
    }
    // From now on, whether what the listener sends the dialler is lost.
    void cutToDialler(bool cut)
    {
        std::lock_guard lock(mutex_);
        cutToDialler_ = cut;
    }
    // The port the listener hears the dialler from.
    uint16_t backPort() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(back_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    // Where the data of a datagram's reliable send on the channel starts,
    // and its length: only datagrams of acknowledgements, pings and one
    // such send are understood, each with the link's tag after it.
    static std::optional<std::pair<size_t, size_t>> reliableSend(const std::vector<uint8_t>& d, int channel)
    {
        if (d.size() < 2)
            return std::nullopt;
        const unsigned flags = d[0];
        if (flags & 0x40) // compressed
            return std::nullopt;
        size_t at = (flags & 0x80) ? 4 : 2; // with the sent time
        while (at + 4 <= d.size()) {
            const int command = d[at] & 0x0F;
            if (command == 1) { // acknowledge
                at += 8;
            } else if (command == 5) { // ping
                at += 4;
            } else if (command == 6 && at + 6 <= d.size()) {
                const size_t length = size_t{d[at + 4]} << 8 | d[at + 5];
                if (d[at + 1] != channel
                    || at + 6 + length + platform::online::DatagramTag::trailerSize != d.size())
                    return std::nullopt;
                return std::pair{at + 6, length};
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

private:
    static int boundSocket(uint16_t port)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopback(port);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return s;
    }
    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void run()
    {
        std::vector<uint8_t> buffer(65536);
        sockaddr_in dialler{};
        bool known = false;
        while (running_) {
            passDue(dialler);
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            if (::poll(fds, 2, delayed_.empty() ? 5 : 1) <= 0) {
                flushHeld(dialler); // a quiet moment
                continue;
            }
            if (fds[0].revents & POLLIN) {
                socklen_t length = sizeof dialler;
                const ssize_t got = ::recvfrom(front_, buffer.data(), buffer.size(), 0,
                                               reinterpret_cast<sockaddr*>(&dialler), &length);
                known = true;
                if (got > 0) {
                    std::vector<uint8_t> datagram(buffer.begin(), buffer.begin() + got);
                    {
                        std::lock_guard lock(mutex_);
                        seen_.push_back(datagram);
                        if (tamper_ && tamper_(datagram))
                            tamper_ = nullptr;
                    }
                    pass(0, std::move(datagram), [&](const std::vector<uint8_t>& d) { toListener(d); });
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t got = ::recv(back_, buffer.data(), buffer.size(), 0);
                if (got > 0 && known) {
                    std::vector<uint8_t> datagram(buffer.begin(), buffer.begin() + got);
                    {
                        std::lock_guard lock(mutex_);
                        seen_.push_back(datagram);
                    }
                    pass(1, std::move(datagram), [&](const std::vector<uint8_t>& d) { toDialler(d, dialler); });
                }
            }
        }
    }
    void toListener(const std::vector<uint8_t>& d)
    {
        if (!holdBack(0, d))
            ::send(back_, d.data(), d.size(), 0);
    }
    void toDialler(const std::vector<uint8_t>& d, const sockaddr_in& dialler)
    {
        {
            std::lock_guard lock(mutex_);
            if (cutToDialler_)
                return;
        }
        if (!holdBack(1, d))
            ::sendto(front_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&dialler), sizeof dialler);
    }
    // Queued to go when its delay is over, when there is one.
    bool holdBack(int way, const std::vector<uint8_t>& d)
    {
        uint32_t ms = 0;
        {
            std::lock_guard lock(mutex_);
            ms = delayMs_;
        }
        if (ms == 0)
            return false;
        delayed_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), way, d});
        return true;
    }
    void passDue(const sockaddr_in& dialler)
    {
        const auto now = std::chrono::steady_clock::now();
        while (!delayed_.empty() && delayed_.front().due <= now) {
            const Delayed& d = delayed_.front();
            if (d.way == 0)
                ::send(back_, d.bytes.data(), d.bytes.size(), 0);
            else
                ::sendto(front_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&dialler),
                         sizeof dialler);
            delayed_.pop_front();
        }
    }

    template <typename Send>
    void pass(int way, std::vector<uint8_t> datagram, Send send)
    {
        std::optional<std::vector<uint8_t>> later;
        {
            std::lock_guard lock(mutex_);
            if (lossy_) {
                draws_ ^= draws_ << 13; // xorshift
                draws_ ^= draws_ >> 17;
                draws_ ^= draws_ << 5;
                const uint32_t n = draws_ % 10;
                if (n < 2 && !held_[way]) {
                    held_[way] = std::move(datagram);
                    return;
                }
                if (n == 2)
                    return;
                later.swap(held_[way]);
            }
        }
        send(datagram);
        if (later)
            send(*later);
    }
    void flushHeld(const sockaddr_in& dialler)
    {
        std::optional<std::vector<uint8_t>> held[2];
        {
            std::lock_guard lock(mutex_);
            held[0].swap(held_[0]);
            held[1].swap(held_[1]);
        }
        if (held[0])
            ::send(back_, held[0]->data(), held[0]->size(), 0);
        if (held[1])
            ::sendto(front_, held[1]->data(), held[1]->size(), 0, reinterpret_cast<const sockaddr*>(&dialler),
                     sizeof dialler);
    }

    int front_ = -1;
    int back_ = -1;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> seen_; // mutex_
    Tamper tamper_;                          // mutex_
    bool lossy_ = false;                     // mutex_
    uint32_t draws_ = 1;                     // mutex_
    std::optional<std::vector<uint8_t>> held_[2]; // mutex_
    uint32_t delayMs_ = 0;                        // mutex_
    bool cutToDialler_ = false;                   // mutex_
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        int way = 0;
        std::vector<uint8_t> bytes;
    };
    std::deque<Delayed> delayed_; // the relay's thread
    std::thread thread_;
};

} // namespace transporttest
