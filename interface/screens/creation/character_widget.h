#pragma once
#include "interface/widgets/base_widget.h"

#include <string>

namespace zarn {

class Creature;
class Game;
class Speech;

// The texts of the character sheet's numbers, written as a wide stream
// writes them: floats with at most six significant digits and no
// trailing zeros (12.30 shows as 12.3, 100.0 as 100).
std::u16string sheetFloat(float value);
// Hit points: the maximum truncated to a whole number.
std::u16string sheetHitPoints(float maximum);
// A fraction as a percentage to a tenth, then "%" (critical, haste above
// 1, regeneration, mana generation).
std::u16string sheetTenthPercent(float fraction);
// A factor as a whole percentage (halves away from zero), then "%".
std::u16string sheetWholePercent(float factor);
// The name the dictionary gives the specialisation of that class; empty
// for a class or specialisation without one.
std::u16string sheetSpecialization(const Speech& speech, int32_t classId, int32_t specialization);

// The weapon level: the rarities of the weapons in both hands, halved
// unless a two-handed weapon is wielded; the armour level: shoulder,
// twice the chest, gloves and boots over five. A slot counts only with its
// own kind of item, and a rarity from another region is −1.
float weaponLevel(const Creature& creature);
float armorLevel(const Creature& creature);
// How many coloured characters a level bar draws over its five grey ones:
// the level rounded (halves away from zero) plus one; none below zero.
int32_t levelBarLength(float level);

// The character sheet: the local player's name, level, weapon and armour
// level bars, class and specialisation, eight combat values and seven
// skills, computed anew every frame from the creature. No input.
class CharacterWidget : public BaseWidget {
public:
    CharacterWidget(Game* game, quoral::Node* node);
    void render() override;

    Game* game;

private:
    void drawLevelBar(float level, float y);
};

} // namespace zarn
