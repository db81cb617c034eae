#pragma once

#include "voxel_grid.h"

#include <string>
#include <vector>

namespace model_pack {

// The words of a base name: "iron-sword3-random2" → iron, sword3, random2.
std::vector<std::string> wordsOf(const std::string& name);
// A word without its trailing digits: "sword3" → "sword".
std::string stem(const std::string& word);
// The trailing number of a word, or `fallback`: "head-m03" words give 3.
int trailingNumber(const std::string& word, int fallback);
bool hasWord(const std::vector<std::string>& words, const std::string& word);
bool nameHas(const std::string& name, const std::string& part);

// A stable 32-bit hash of a name, the seed of everything made for it.
uint32_t nameSeed(const std::string& name);

// The colour a word names (materials, foods, colours), when it names one.
bool colourOfWord(const std::string& word, Colour& out);
// The first colour any word of the name names, else `fallback`.
Colour colourOfName(const std::string& name, Colour fallback);

// Colours of materials that recur across recipes.
namespace colours {
constexpr Colour wood{132, 88, 48}, darkWood{86, 56, 32}, lightWood{186, 146, 96};
constexpr Colour iron{150, 152, 160}, steel{186, 192, 204}, gold{232, 188, 56}, silver{208, 212, 222};
constexpr Colour stone{128, 128, 124}, darkStone{80, 80, 84}, sandstone{214, 190, 130};
constexpr Colour leather{120, 74, 40}, cloth{200, 190, 170}, white{236, 236, 232}, black{24, 22, 26};
constexpr Colour leaf{70, 150, 50}, darkLeaf{40, 100, 36}, grass{96, 176, 60}, water{70, 130, 210};
constexpr Colour fire{250, 140, 30}, flame{252, 210, 80}, bone{226, 218, 190}, skin{236, 188, 150};
constexpr Colour eyeWhite{244, 244, 240}, pupil{30, 26, 40}, mouth{120, 40, 44};
} // namespace colours

} // namespace model_pack
