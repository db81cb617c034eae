#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarn {

// Settings for tests and developers, from the environment; the player never
// needs them.
//   DRAVENMOOR_FAIL=identity|window|graphics|input|audio
//       makes that start-up step fail, as if its platform service had;
//   DRAVENMOOR_NO_MESSAGE_BOX=1
//       errors go to standard error alone, no message box waits for a click;
//   DRAVENMOOR_SCREENSHOT=<file.png> and DRAVENMOOR_SCREENSHOT_FRAME=<n>
//       the n-th frame (10 when not given) is read back from the device and
//       written as a PNG picture;
//   DRAVENMOOR_CLOSE_AFTER_FRAMES=<n>
//       the window is closed after n frames, as if the player had closed it;
//   DRAVENMOOR_START_WORLD=<seed>
//       before the first frame the front end's buttons make a new character
//       and a new world of that seed ("world <seed>"), and play begins at
//       its start once the zones round it are meshed (90 s at most);
//   DRAVENMOOR_START_COINS=<n>
//       with DRAVENMOOR_START_WORLD, the new character carries n coins
//       (a play that buys flights or goods need not earn them first);
//   DRAVENMOOR_PORT=<n>
//       the UDP port the game listens on for its friends (27015 when not
//       given), so that two games can run on one machine.
//   DRAVENMOOR_SCRIPT=<file>
//       the play script in the file is played through the input path (see
//       game/script/script_reader.h); a wrong line ends the process at
//       once with exit code 1 and the line's number on standard error.
struct DeveloperOptions {
    std::string failStep;
    bool noMessageBox = false;
    std::string screenshotPath;
    uint32_t screenshotFrame = 10;
    uint32_t closeAfterFrames = 0;
    std::optional<int32_t> startWorld;
    uint32_t startCoins = 0;
    uint16_t port = 27015;
    std::string scriptPath;

    static DeveloperOptions fromEnvironment();
};

// The save folder, in the working folder: characters, worlds, identity and
// friends list.
inline constexpr const char* saveFolder = "Save";

// The text as a message box shows it. The box is as wide as its longest
// line and may be wider than the screen, so each line is broken at spaces
// into lines of at most `columns` characters; a word longer than that (a
// long path) keeps a line of its own. A quoted text is never broken, nor a
// bracketed command that fits on a line: the player types them as shown.
std::string brokenForABox(const std::string& text, size_t columns = 72);

// The whole process: start-up, one line a step into "log_startup.txt" in
// the working folder, the main loop until the window closes, and the
// shut-down. 0 after a clean end; 1, with the reason on standard error,
// when start-up fails.
int runGameProcess(const DeveloperOptions& developer);

} // namespace zarn
