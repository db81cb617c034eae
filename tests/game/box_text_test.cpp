// A message box is as wide as its longest line: what the player must read
// is broken into lines the screen holds, with nothing lost.
#include "game/process_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at line breaks and keeps empty lines between them, so a blank line in a message shows up
// as an empty string. A break at the very end adds no line.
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
    // With its quotes the path has 82 characters and no space to break at, more than the 72 a line
    // may hold.
    const std::string path = "\"/home/ann/a/folder/whose/name/is/longer/than/any/line/of/the/box/Dravenmoor/Save\"";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A text that fits stays as it is, and breaks already in it are kept. In the second case the
    // first line ends at "write" with exactly 72 characters, as "to" would make it 75. In the
    // third the long path gets a line to itself, overlong but whole, with its colon still
    // attached.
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

// A folder's name may hold spaces, and the player copies a command as the
// box shows it: neither may be split over two lines.
TEST(BoxText, AQuotedFolderOrACommandIsNeverSplit)
{
    // The double space is deliberate input: splitting the text into words and joining them with
    // single spaces would change the folder's name.
    const std::string folder = "\"/home/ann/My Games/Dravenmoor  Saves/Save\"";
    // At 80 characters with its quotes this name cannot fit in 72, though it has spaces that would
    // tempt a break.
    const std::string longFolder = "\"/home/ann/My Games/a folder whose name is longer than any line of the box/Save\"";
    struct Case {
        std::string text;
        std::vector<std::string> whole; // each on one line
    };
    const Case cases[] = {
        {"Dravenmoor cannot save in " + folder + ": you may not write to it. Let yourself write to it (chmod 700 " +
             folder + "), or move the game to a folder you can write to, then start Dravenmoor again.",
         {folder, "(chmod 700 " + folder + ")"}},
        {"Dravenmoor cannot save in " + folder + ": you may not write to it. It belongs to root: make it and what it "
                                                 "holds yours (sudo chown -R ann " +
             folder + ") and let yourself write to it (chmod 700 " + folder + ").",
         {folder, "(sudo chown -R ann " + folder + ")", "(chmod 700 " + folder + ")"}},
        {"options.cfg cannot be read (Permission denied): the game plays on. Let yourself read it (chmod u+rw " +
             longFolder + "), then start Dravenmoor again.",
         {"(Permission denied):", longFolder}},
    };
    for (const Case& c : cases) {
        const std::string broken = zarn::brokenForABox(c.text);
        const std::vector<std::string> lines = boxLines(broken);
        for (const std::string& piece : c.whole) {
            // A piece that was split lies partly on one line and partly on the next, so no single
            // line contains it.
            const bool onOneLine = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(piece) != std::string::npos;
            });
            EXPECT_TRUE(onOneLine) << piece << "\nin:\n" << broken;
        }
        // Only a line that carries the long folder may exceed 72 characters.
        for (const std::string& line : lines)
            EXPECT_TRUE(line.size() <= 72 || line.find(longFolder) != std::string::npos) << line;
        // None of these texts has a line break of its own, so each break must have replaced
        // exactly one space. Joining the lines with single spaces then gives back the text to the
        // letter, double space included.
        std::string rejoined;
        for (const std::string& line : lines)
            rejoined += (rejoined.empty() ? "" : " ") + line;
        EXPECT_EQ(rejoined, c.text);
    }
}

} // namespace
