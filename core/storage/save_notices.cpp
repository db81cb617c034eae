/*
 * Queues lines for the player in one list shared by all threads, under one mutex that also guards
 * the keeper and its owner. A note hands the whole list to the keeper; taking, returning and
 * withdrawing lines do not, so the keeper's copy can lag behind the list until the next note.
 */
#include "core/storage/save_notices.h"

#include <algorithm>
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
const void* keeperOwner = nullptr;            // under saveProblemsLock
SaveProblemKeeper saveProblemKeeper;          // under saveProblemsLock

} // namespace

void noteSaveProblem(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    noteSaveProblemUntilDone(line);
}

void noteSaveProblemUntilDone(const std::string& line)
{
    std::lock_guard guard(saveProblemsLock);
    // With 64 lines waiting a new one is dropped, yet the keeper still runs.
    if (pendingSaveProblems.size() < keptSaveProblems)
        pendingSaveProblems.push_back(line);
    if (saveProblemKeeper)
        saveProblemKeeper(pendingSaveProblems);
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
    // The cut falls on the newest: 60 returned and 10 pending make 70, so the last 6 pending go.
    if (lines.size() > keptSaveProblems)
        lines.resize(keptSaveProblems);
    pendingSaveProblems = std::move(lines);
}

void keepSaveProblemsWith(const void* owner, SaveProblemKeeper keeper)
{
    std::lock_guard guard(saveProblemsLock);
    keeperOwner = owner;
    saveProblemKeeper = std::move(keeper);
}

void stopKeepingSaveProblems(const void* owner)
{
    std::lock_guard guard(saveProblemsLock);
    // An owner already replaced must not remove its successor's keeper.
    if (keeperOwner != owner)
        return;
    keeperOwner = nullptr;
    saveProblemKeeper = {};
}

void withdrawSaveProblem(const std::string& line)
{
    std::lock_guard guard(saveProblemsLock);
    // Matches the full text; a line already taken is not found, which is harmless.
    const auto found = std::find(pendingSaveProblems.begin(), pendingSaveProblems.end(), line);
    if (found != pendingSaveProblems.end())
        pendingSaveProblems.erase(found);
}

} // namespace zarn
