// Writes the interface font: a TrueType font whose characters U+00B1 and
// U+00AE are the game's rarity star and coin, the marks its texts write with
// those two characters.
//
//   font_pack --in <TrueType font> --out <interface font>

#include "marks.h"
#include "tools/pack_file.h"
#include "truetype_glyphs.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string inPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--in")
            inPath = argv[i + 1];
        else if (option == "--out")
            outPath = argv[i + 1];
    }
    if (inPath.empty() || outPath.empty()) {
        std::fprintf(stderr, "usage: font_pack --in <font> --out <font>\n");
        return 2;
    }
    std::ifstream in(inPath, std::ios::binary);
    const std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    font_pack::FontMetrics metrics;
    if (!in || !font_pack::readMetrics(font, metrics, error)) {
        std::fprintf(stderr, "font_pack: %s: %s\n", inPath.c_str(), in ? error.c_str() : "cannot be read");
        return 1;
    }
    const std::vector<uint8_t> made = font_pack::replaceGlyphs(font, font_pack::gameMarks(metrics), error);
    if (made.empty()) {
        std::fprintf(stderr, "font_pack: %s: %s\n", inPath.c_str(), error.c_str());
        return 1;
    }
    if (!writeIfChanged(outPath, made)) {
        std::fprintf(stderr, "font_pack: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
