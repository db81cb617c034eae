// A host killed after its minute save, and started again: what the save held
// is what the next start finds. The host runs in a child process (this test
// binary again, on its own disabled test) so that it dies as a game would,
// with no destructor run.
#include "core/storage/save_notices.h"
#include "net/host.h"
#include "platform/online/memory_transport.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace zarn;

constexpr const char* crashFolderVariable = "DRAVENMOOR_TEST_CRASH_FOLDER";
// A block near the player's feet, in zone (0, 0).
constexpr int32_t brokenX = 10, brokenY = 10;

// The topmost filled block of the column, or -1.
int32_t topFilled(const Zone& zone)
{
    for (int32_t z = 255; z > 0; --z)
        if (zone.getBlock(brokenX, brokenY, z).isFilled())
            return z;
    return -1;
}

// The host's save folder, under which it keeps its world (named as the
// host's own world is).
struct CrashHost {
    explicit CrashHost(const std::string& folder)
        : transport(network.join(1000, "Host")), host(nullptr, *transport, folder, false)
    {
        host.clock = [this] { return now; };
    }
    platform::MemoryNetwork network;
    std::shared_ptr<platform::MemoryTransport> transport;
    uint32_t now = 0;
    Host host;
};

} // namespace

// The child's part: a player in zone (0, 0), the zones it needs loaded, one
// block broken as a player breaks one, the minute save, then a wait for the
// kill. "ready" in the folder says the save is done.
TEST(HostCrash, DISABLED_ChildBreaksABlockSavesAndWaitsForTheKill)
{
    const char* folder = std::getenv(crashFolderVariable);
    ASSERT_NE(folder, nullptr);
    CrashHost crash(folder);
    World& world = crash.host.world;
    {
        std::lock_guard lock(world.mainMutex());
        auto* player = new Creature(1);
        player->entity.kind = creature_kind::kPlayer;
        player->entity.position = {brokenX * 65536, brokenY * 65536, 100 * 65536};
        world.addCreature(std::unique_ptr<Creature>(player));
    }
    Zone* home = world.getOrGenerateZone(0, 0);
    ASSERT_NE(home, nullptr);
    for (const auto& [zx, zy] : Host::neededZones({{brokenX, brokenY}}))
        if (!world.findZone(zx, zy))
            world.insertZone(new Zone(&world, zx, zy));
    {
        std::lock_guard lock(world.mainMutex());
        const int32_t z = topFilled(*home);
        ASSERT_GT(z, 0);
        BlockEdit broken{brokenX, brokenY, z, home->getBlock(brokenX, brokenY, z), airBlock, 1};
        home->setBlock(brokenX, brokenY, z, airBlock);
        home->blockEdits.push_back(broken);
    }
    crash.host.generationPass(); // the minute counts from here
    crash.now += Host::saveIntervalMs + 1;
    crash.host.generationPass();
    ASSERT_TRUE(takeSaveProblems().empty());
    std::ofstream(fs::path(folder) / "ready") << "saved\n";
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

TEST(HostCrash, ABlockBrokenBeforeTheMinuteSaveStaysBrokenAfterAKill)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("host_crash_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string variable = std::string(crashFolderVariable) + "=" + folder.string();
    std::vector<std::string> arguments = {"/proc/self/exe",
                                          "--gtest_filter=HostCrash.DISABLED_ChildBreaksABlockSavesAndWaitsForTheKill",
                                          "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool ready = false, exited = false;
    while (!ready && !exited && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready = fs::exists(folder / "ready");
        exited = waitpid(child, nullptr, WNOHANG) == child;
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(ready) << "the child failed before its save";

    CrashHost again(folder.string());
    Zone* home = again.host.world.getOrGenerateZone(0, 0);
    ASSERT_NE(home, nullptr);
    std::lock_guard lock(again.host.world.mainMutex());
    ASSERT_EQ(home->blockEdits.size(), 1u) << "the loaded zone's edit was not in the minute save";
    const BlockEdit& edit = home->blockEdits[0];
    EXPECT_EQ(home->getBlock(edit.x, edit.y, edit.z), airBlock);
    EXPECT_TRUE(edit.oldBlock.isFilled());
    EXPECT_LT(topFilled(*home), edit.z);
    fs::remove_all(folder);
}
