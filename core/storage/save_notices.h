#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zarn {

// What the player must hear about their saves (a save that failed, a file
// kept aside as damaged), from whichever thread met it. Each line is also
// printed on standard output at once; the game takes the lines on its main
// thread and shows them.
void noteSaveProblem(const std::string& line);
std::vector<std::string> takeSaveProblems();
// Puts lines taken but not told back before the ones noted since, without
// printing them again.
void returnSaveProblems(std::vector<std::string> lines);

// Keeps the lines not yet taken on the disk, given all of them after each
// note, so that a power cut does not make the player miss them: called
// under the notes' lock, it must not note. One keeper at a time; only its
// owner stops it.
using SaveProblemKeeper = std::function<void(const std::vector<std::string>& untold)>;
void keepSaveProblemsWith(const void* owner, SaveProblemKeeper keeper);
void stopKeepingSaveProblems(const void* owner);
// Notes, without printing, what the player must hear if the step now
// begun never ends (a power cut); withdrawn when it ends and is told in
// other words. The keeper keeps it until the next note replaces what it
// keeps.
void noteSaveProblemUntilDone(const std::string& line);
void withdrawSaveProblem(const std::string& line);

} // namespace zarn
