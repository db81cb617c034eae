/*
 * Gives one friends text with a comment line, spaces and a tab as separators, a CRLF ending and an
 * entry without a name.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

FUZZ_SEEDS(friends_list)
{
    const std::string text = "# friends\n" + std::string(64, 'a') + " 192.168.1.20 27015 Ann of the Hills\n" +
                             std::string(64, 'B') + "\tfriend.example.org 1 Bo\r\n" + std::string(64, 'c') +
                             " 10.0.0.4 65535\n";
    return {{text.begin(), text.end()}};
}
