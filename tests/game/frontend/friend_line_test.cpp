// The player's own friends-list line, as `dravenmoor --print-friend-line`
// prints it for a friend.
#include "game/friend_line.h"
#include "platform/online/identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    return folder;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A friend who pastes the line into their list reaches this player by it:
// the same id, the port, the name; and the secret the identity is made from
// is not in it.
TEST(FriendLine, AFriendsListReadsItAsThisPlayerWithoutTheSecret)
{
    const fs::path folder = freshFolder("friend_line");
    std::ostringstream out, err;
    ASSERT_EQ(zarn::printFriendLine(folder.string(), 27016, out, err), 0) << err.str();
    std::string error;
    const auto identity = platform::online::Identity::open(folder.string(), error);
    ASSERT_NE(identity, nullptr) << error;

    const std::vector<platform::online::Friend> read = platform::online::parseFriendsList(out.str());
    ASSERT_EQ(read.size(), 1u) << out.str();
    EXPECT_EQ(read[0].id, identity->userId());
    EXPECT_EQ(read[0].port, 27016);
    EXPECT_EQ(read[0].name, identity->personaName());
    EXPECT_FALSE(read[0].host.empty());

    const auto record = platform::online::parseIdentityFile(fileText(folder / "identity.txt"));
    ASSERT_TRUE(record.has_value());
    const std::string secret = platform::online::toHex(record->seed);
    EXPECT_EQ(out.str().find(secret), std::string::npos);
    EXPECT_EQ(err.str().find(secret), std::string::npos);
    fs::remove_all(folder);
}

TEST(FriendLine, ADamagedIdentityPrintsNoLine)
{
    const fs::path folder = freshFolder("friend_line_damaged");
    fs::create_directories(folder);
    std::ofstream(folder / "identity.txt") << "name Ann\nseed not-hex\n";
    std::ostringstream out, err;
    EXPECT_EQ(zarn::printFriendLine(folder.string(), 27015, out, err), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Could not read the identity"), std::string::npos);
    fs::remove_all(folder);
}

} // namespace
