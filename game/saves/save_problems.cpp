#include "game/game.h"

#include "core/storage/save_notices.h"
#include "interface/menus/front_end.h"
#include "platform/text/utf16.h"

namespace zarn {

std::vector<std::string> Game::tellSaveProblems()
{
    std::vector<std::string> lines = takeSaveProblems();
    if (lines.empty())
        return lines;
    // The chat box says them, or (over the front end) the caller's box.
    closingSaves.told();
    if (frontEndVisible(interface))
        return lines;
    for (const std::string& line : lines)
        addChatMessage(platform::text::utf16FromUtf8(line) + u"\n", saveProblemColour[0], saveProblemColour[1],
                       saveProblemColour[2]);
    return {};
}

} // namespace zarn
