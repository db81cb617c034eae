// Two real games on one machine, each in a folder of its own with its own
// identity and a friends list naming the other: the first invites, the
// second joins its host over UDP on loopback, both walk, the second strikes
// a creature of the first's host and talks, and goes back to its own world.
#include "game/net/net_actions.h"
#include "platform/online/identity.h"
#include "tests/game/game_process.h"
#include "tests/platform/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> outputLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool hasLine(const fs::path& path, const std::string& start)
{
    for (const std::string& line : outputLines(path))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The distinct positions reported for other players.
std::set<std::string> remotePositions(const fs::path& output)
{
    std::set<std::string> positions;
    for (const std::string& line : outputLines(output))
        if (line.rfind("remote ", 0) == 0)
            positions.insert(line);
    return positions;
}

// Every life reported for the creature, in order.
std::vector<long long> lives(const fs::path& output, const std::string& id)
{
    std::vector<long long> values;
    const std::string start = "creature " + id + " life ";
    for (const std::string& line : outputLines(output))
        if (line.rfind(start, 0) == 0)
            values.push_back(std::stoll(line.substr(start.size())));
    return values;
}

// Forward and back, a few frames each, over and over: the player keeps
// moving round its start for as long as the game runs.
std::string pacing(uint32_t from, uint32_t to)
{
    std::string keys;
    for (uint32_t frame = from; frame + 70 <= to; frame += 80)
        keys += std::to_string(frame) + "+W," + std::to_string(frame + 30) + "-W," + std::to_string(frame + 40) +
                "+S," + std::to_string(frame + 70) + "-S,";
    keys.pop_back();
    return keys;
}

TEST(FriendJoins, ASecondGameJoinsOverUdpStrikesTalksAndLeaves)
{
    NEED_X_DISPLAY();
    const fs::path root = fs::path(testing::TempDir()) / ("dravenmoor_friends_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path annFolder = root / "ann", boFolder = root / "bo";
    const uint16_t annPort = uint16_t(41000 + getpid() % 2000), boPort = uint16_t(annPort + 1);
    std::string annKey, boKey, annId;
    for (const fs::path& folder : {annFolder, boFolder}) {
        fs::create_directories(folder);
        // A short view: two games under the sanitizers share the machine,
        // and a host drops a player whose frames are seconds apart.
        writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance 10\n");
        std::string error;
        auto identity = platform::online::Identity::open((folder / "Save").string(), error);
        ASSERT_NE(identity, nullptr) << error;
        (folder == annFolder ? annKey : boKey) = platform::online::toHex(identity->publicKey());
        if (folder == annFolder)
            annId = std::to_string(identity->userId());
    }
    std::ofstream(annFolder / "Save" / "friends.txt") << boKey << " 127.0.0.1 " << boPort << " Bo\n";
    std::ofstream(boFolder / "Save" / "friends.txt") << annKey << " 127.0.0.1 " << annPort << " Ann\n";
    // The game reads a friends list only its player may change.
    for (const fs::path& folder : {annFolder, boFolder})
        fs::permissions(folder / "Save" / "friends.txt", fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<std::string> common = {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1",
                                             "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                             "ASAN_OPTIONS=detect_leaks=0", "DRAVENMOOR_START_WORLD=5",
                                             "DRAVENMOOR_REPORT_ACTIONS=1"};
    const auto deadline = std::chrono::steady_clock::now() + 9min;

    // Both start at once. Ann puts a creature beside her, invites Bo (her
    // host asks again every five seconds until he comes) and paces until
    // she is told to stop.
    std::vector<std::string> annSettings = common;
    annSettings.push_back("DRAVENMOOR_PORT=" + std::to_string(annPort));
    annSettings.push_back("DRAVENMOOR_NET=3:dummy,5:invite");
    annSettings.push_back("DRAVENMOOR_INJECT_KEYS=" + pacing(20, 6000));
    const pid_t ann = startGame(annFolder, annSettings);
    // Bo joins whenever he holds her invitation; once he plays on her host
    // he strikes the nearest creature and says "hi", paces a while there,
    // goes back to his own host and closes. Each step waits for the one
    // before it, not for a frame: a loaded machine can reach any frame
    // before her invitation arrives.
    std::vector<std::string> boSettings = common;
    boSettings.push_back("DRAVENMOOR_PORT=" + std::to_string(boPort));
    boSettings.push_back("DRAVENMOOR_NET=2:join,1:strike,1:say:hi,200:leave,30:close");
    boSettings.push_back("DRAVENMOOR_INJECT_KEYS=" + pacing(20, 6000));
    const int boCode = waitForGame(startGame(boFolder, boSettings), deadline);
    kill(ann, SIGTERM); // the window closes as if its player had closed it
    const int annCode = waitForGame(ann, std::chrono::steady_clock::now() + 1min);
    EXPECT_EQ(boCode, 0) << fileText(boFolder / "stderr.txt");
    EXPECT_EQ(annCode, 0) << fileText(annFolder / "stderr.txt");

    const fs::path annOut = annFolder / "stdout.txt", boOut = boFolder / "stdout.txt";
    // Bo played on Ann's host, then on his own again.
    std::vector<std::string> boHosts;
    for (const std::string& line : outputLines(boOut))
        if (line.rfind("host ", 0) == 0)
            boHosts.push_back(line.substr(5));
    ASSERT_GE(boHosts.size(), 3u) << fileText(boOut);
    EXPECT_EQ(boHosts[boHosts.size() - 2], annId);
    EXPECT_EQ(boHosts.back(), boHosts[boHosts.size() - 3]) << "back on his own host";

    // Each saw the other move.
    EXPECT_GE(remotePositions(annOut).size(), 2u) << "Ann sees Bo walk";
    EXPECT_GE(remotePositions(boOut).size(), 2u) << "Bo sees Ann pace";

    // Bo's hit took life from the creature of Ann's host he struck.
    std::string struck;
    for (const std::string& line : outputLines(boOut))
        if (line.rfind("struck ", 0) == 0)
            struck = line.substr(7);
    ASSERT_FALSE(struck.empty()) << fileText(boOut);
    const std::vector<long long> life = lives(annOut, struck);
    ASSERT_FALSE(life.empty()) << "Ann sees the creature Bo struck";
    EXPECT_LT(*std::min_element(life.begin(), life.end()), life.front());

    // His line reached both chat boxes.
    EXPECT_TRUE(hasLine(annOut, "chat hi"));
    EXPECT_TRUE(hasLine(boOut, "chat hi"));
    if (!HasFailure())
        fs::remove_all(root);
}

TEST(FriendJoins, NetActionsReadFramesNameAndLine)
{
    using zarn::NetActions;
    using Kind = NetActions::Kind;
    EXPECT_EQ(NetActions::parse("3:dummy,5:invite,x:join,7:fly,:leave,9:leave,1:say:hi there,0:close"),
              (std::vector<NetActions::Entry>{{3, Kind::dummy, ""},
                                              {5, Kind::invite, ""},
                                              {9, Kind::leave, ""},
                                              {1, Kind::say, "hi there"},
                                              {0, Kind::close, ""}}));
    // A line the injected keys could not type, or none, is no step.
    for (const char* text : {"1:say", "1:say:", "1:say:Hi", "1:say:hi!", "1:strike:hi"})
        EXPECT_TRUE(NetActions::parse(text).empty()) << text;
}

} // namespace
