// A message box is as wide as its longest line: what the player must read
// is broken into lines the screen holds, with nothing lost.
#include "game/process_entry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> boxLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(BoxText, LongLinesAreBrokenAtSpacesAndKeepEveryWord)
{
    const std::string path = "\"/home/ann/a/folder/whose/name/is/longer/than/any/line/of/the/box/Dravenmoor/Save\"";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Dravenmoor is already running.", {"Dravenmoor is already running."}},
        {"Dravenmoor cannot save in \"/home/ann/Dravenmoor/Save\": you may not write to it. Let yourself write to it "
         "(chmod 700 \"/home/ann/Dravenmoor/Save\").\n\nSave/lock: Permission denied",
         {"Dravenmoor cannot save in \"/home/ann/Dravenmoor/Save\": you may not write",
          "to it. Let yourself write to it (chmod 700 \"/home/ann/Dravenmoor/Save\").", "",
          "Save/lock: Permission denied"}},
        {"Dravenmoor cannot save in " + path + ": the disk is full.",
         {"Dravenmoor cannot save in", path + ":", "the disk is full."}},
    };
    for (const Case& c : cases) {
        const std::string broken = zarn::brokenForABox(c.text);
        EXPECT_EQ(boxLines(broken), c.lines) << broken;
    }
}

} // namespace
