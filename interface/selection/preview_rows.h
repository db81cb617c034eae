#pragma once
#include "interface/widgets/base_widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zarn {

class Creature;
class CreatureDrawer;
class Game;
struct WorldInfo;

// The words of a character row: "Elf" … "Undead" by creature race id,
// "Warrior" … "Rogue" by class byte, the specialisation by class and
// specialisation byte; empty where there is no word.
std::u16string raceWord(int32_t race);
std::u16string classWord(int32_t classId);
std::u16string specializationWord(int32_t classId, int32_t specialization);
// "LV 4 Frogman Warrior"; a missing word keeps its space.
std::u16string characterLevelLine(int32_t level, int32_t race, int32_t classId);
std::u16string specializationLine(int32_t classId, int32_t specialization);
// "Explored: 1.23457e+06 km²", the number in the stream's default format.
std::u16string exploredLine(int32_t explored);
std::u16string seedLine(int32_t seed);
// A saved name's bytes, each widened to one character.
std::u16string widenBytes(const char* text);

// One row of the character list: the saved character turning while the
// mouse is over it, with its name, level, race, class and specialisation;
// without a character the row for a new one.
class CharacterPreviewWidget : public BaseWidget {
public:
    CharacterPreviewWidget(Game* game, quoral::Node* node);
    ~CharacterPreviewWidget() override;
    void render() override;

    Creature* character = nullptr; // the game's; null: "New character"
    Game* game;

private:
    // Saved characters are not in the world, so nothing else poses them.
    std::unique_ptr<CreatureDrawer> ownDrawer;
};

// One row of the world list: the world's thumbnail model turning while the
// mouse is over it, its name, explored area and seed; without a world the
// row for a new one.
class WorldPreviewWidget : public BaseWidget {
public:
    WorldPreviewWidget(Game* game, quoral::Node* node);
    void render() override;

    WorldInfo* world = nullptr; // the game's; null: "New world"
    Game* game;
    float rotation = 0; // degrees
};

// The row's animation, one frame of dt ms: what render does to the
// character before drawing it.
void poseCharacterPreview(Creature& character, double dt, bool hovered);
// The thumbnail's turn after one frame.
float turnWorldPreview(float rotation, double dt, bool hovered);

} // namespace zarn
