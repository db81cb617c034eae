#pragma once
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

} // namespace zarn
