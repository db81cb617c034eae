#include "core/storage/save_notices.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace zarn {
namespace {

// A few lines a minute at the worst (one failing save each minute); the
// bound only matters when nobody takes them.
constexpr size_t keptSaveProblems = 64;

std::mutex saveProblemsLock;
std::vector<std::string> pendingSaveProblems; // under saveProblemsLock

} // namespace

void noteSaveProblem(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::lock_guard guard(saveProblemsLock);
    if (pendingSaveProblems.size() < keptSaveProblems)
        pendingSaveProblems.push_back(line);
}

std::vector<std::string> takeSaveProblems()
{
    std::lock_guard guard(saveProblemsLock);
    return std::exchange(pendingSaveProblems, {});
}

void returnSaveProblems(std::vector<std::string> lines)
{
    std::lock_guard guard(saveProblemsLock);
    lines.insert(lines.end(), pendingSaveProblems.begin(), pendingSaveProblems.end());
    if (lines.size() > keptSaveProblems)
        lines.resize(keptSaveProblems);
    pendingSaveProblems = std::move(lines);
}

} // namespace zarn
