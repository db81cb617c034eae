#pragma once
// Work a test does in a forked child, its answer read back through a pipe:
// the child may change its user, its limits or its mounts and leaves the
// test's own process as it was.
#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// What `work` returned in the child; empty when no child could be made or
// it died before answering.
inline std::string textFromChild(const std::function<std::string()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const std::string text = work();
        const bool sent = ::write(pipeEnds[1], text.data(), text.size()) == ssize_t(text.size());
        _exit(sent ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; pid > 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return text;
}

} // namespace test_support
