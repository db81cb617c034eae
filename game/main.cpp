#include "game/friend_line.h"
#include "game/process_entry.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    const zarn::DeveloperOptions developer = zarn::DeveloperOptions::fromEnvironment();
    // The player's own friends-list line, for a friend; no window.
    if (argc == 2 && std::string_view(argv[1]) == "--print-friend-line")
        return zarn::printFriendLine(zarn::saveFolder, developer.port, std::cout, std::cerr);
    return zarn::runGameProcess(developer);
}
