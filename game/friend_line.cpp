/*
 * Builds the text line that lets another player's game reach this one, and prints it with the
 * first usable IPv4 address found on the machine. printFriendLine opens the identity, asks for the
 * address, then joins the two. The line goes to one stream and errors and advice to the other, so
 * the line can be redirected by itself.
 */
#include "game/friend_line.h"

#include "platform/online/identity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace zarn {

std::string friendLine(const platform::online::Identity& identity, const std::string& address, uint16_t port)
{
    // The name goes last, so blanks in it do not shift the fields before it.
    return platform::online::toHex(identity.publicKey()) + " " + address + " " + std::to_string(port) + " " +
           identity.personaName();
}

std::string localAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return {};
    std::string found;
    for (const ifaddrs* at = interfaces; at && found.empty(); at = at->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test has to come before
        // sa_family is read.
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET || (at->ifa_flags & IFF_LOOPBACK) != 0 ||
            (at->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ip = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
        if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text))
            found = text;
    }
    freeifaddrs(interfaces);
    return found;
}

int printFriendLine(const std::string& folder, uint16_t port, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto identity = platform::online::Identity::open(folder, error);
    if (!identity) {
        err << "Could not read the identity in " << folder << ": " << error << "\n";
        return 1;
    }
    const std::string address = localAddress();
    // With no address found, the word ADDRESS holds the place and the line keeps its fields in
    // order.
    out << friendLine(*identity, address.empty() ? "ADDRESS" : address, port) << "\n";
    err << "Give this line to your friend for their " << folder << "/"
        << platform::online::Identity::friendsFileName
        << ". The address is this machine's on its own network; a friend elsewhere needs the address they reach "
           "you at, with the UDP port open to them.\n";
    return 0;
}

} // namespace zarn
