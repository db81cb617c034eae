// Two headless players in two processes on loopback: the host invites its
// friend, who joins, moves, strikes the host's monster, chats and leaves;
// each side reports what it saw.
#include "platform/online/identity.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the peer program twice as separate processes and compares the lines each one reports. The
// order of preparation matters: both identities must exist before the friends files, since each
// file carries the other side's public key, and both files must be written before either process
// starts. Output goes to files that are read only after both children have exited. POSIX leaves
// the declaration of environ to the program, and start passes it on so the children inherit this
// environment.
extern char** environ;

namespace {

#ifdef DRAVENMOOR_NET_PEER

// A UDP port free a moment ago on loopback.
uint16_t freePort()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the value-initialised address, so the kernel picks a free one;
    // getsockname then reads back which.
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// Spawns arguments[0] with its standard output sent to `output`, and returns the child's pid or
// -1. posix_spawn does not search PATH, so the first argument must be a usable path. The caller
// has to reap the child with waitpid.
pid_t start(const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // These pointers borrow the strings' storage, so `arguments` must stay unchanged until the
    // spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number directly, so any nonzero value means that no child was
    // started.
    return failed ? -1 : pid;
}

// Keeps only lines that begin with a known report word, so other output cannot upset the
// comparison. TIMEOUT is in the list although no test expects it: a peer that reports one then
// fails the comparison visibly. A file that cannot be opened gives an empty list.
std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("JOINED", 0) == 0 || line.rfind("MOVED", 0) == 0 || line.rfind("HIT", 0) == 0
            || line.rfind("SAW", 0) == 0 || line.rfind("CHAT", 0) == 0 || line.rfind("LEFT", 0) == 0
            || line.rfind("INVITED", 0) == 0 || line.rfind("TIMEOUT", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(TwoPeers, AFriendJoinsMovesStrikesChatsAndLeavesAcrossProcesses)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / "two_peers";
    // A failed run leaves its folder behind, so old outputs and identities are cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto hostFolder = folder / "host";
    const auto clientFolder = folder / "client";
    std::string error;
    auto hostIdentity = platform::online::Identity::open(hostFolder.string(), error);
    auto clientIdentity = platform::online::Identity::open(clientFolder.string(), error);
    ASSERT_TRUE(hostIdentity && clientIdentity) << error;
    const uint16_t hostPort = freePort();
    const uint16_t clientPort = freePort();
    // Each side's file names the other: public key in hex, address, port, display name. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // processes start.
    std::ofstream(hostFolder / "friends.txt") << platform::online::toHex(clientIdentity->publicKey()) << " 127.0.0.1 " << clientPort
                                              << " Bo\n";
    std::ofstream(clientFolder / "friends.txt") << platform::online::toHex(hostIdentity->publicKey()) << " 127.0.0.1 " << hostPort
                                                << " Ann\n";

    const pid_t host = start({DRAVENMOOR_NET_PEER, "--role", "host", "--folder", hostFolder.string(), "--port",
                              std::to_string(hostPort), "--seconds", "60"},
                             folder / "host.out");
    const pid_t client = start({DRAVENMOOR_NET_PEER, "--role", "client", "--folder", clientFolder.string(),
                                "--port", std::to_string(clientPort), "--seconds", "60"},
                               folder / "client.out");
    ASSERT_GT(host, 0);
    ASSERT_GT(client, 0);
    int hostStatus = 0;
    int clientStatus = 0;
    // Either order of waiting works, because the children write to files and cannot block on a
    // full pipe.
    waitpid(client, &clientStatus, 0);
    waitpid(host, &hostStatus, 0);

    EXPECT_EQ(linesOf(folder / "host.out"),
              (std::vector<std::string>{"JOINED 2", "MOVED", "HIT 7", "CHAT hello from the client", "LEFT"}));
    // "Ann" is the name the client's own friends file gives the host.
    EXPECT_EQ(linesOf(folder / "client.out"),
              (std::vector<std::string>{"INVITED You were invited by Ann.", "JOINED 2", "SAW 500",
                                        "CHAT hello from the client", "LEFT"}));
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0);
    EXPECT_TRUE(WIFEXITED(clientStatus) && WEXITSTATUS(clientStatus) == 0);
    if (!HasFailure())
        std::filesystem::remove_all(folder); // kept otherwise, with both outputs

}

#endif

} // namespace
