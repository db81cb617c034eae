#pragma once
#include "core/math/rgb_color.h"
#include "interface/widgets/base_widget.h"

#include <string>

namespace zarn {

class Game;

// How many face and haircut models a playable race id offers, and the
// first of each; a race id without its own row uses the male human's.
struct LookRanges {
    int32_t firstFace = 0;
    int32_t faceCount = 0;
    int32_t firstHaircut = 0;
    int32_t haircutCount = 0;
};
LookRanges lookRanges(int32_t raceId);

// The creature race id of a race choice (0 … 7) and gender (0, 1).
int32_t raceIdOfChoice(int32_t raceChoice, int32_t gender);
std::u16string raceChoiceName(int32_t raceChoice);
std::u16string classChoiceName(int32_t classChoice);

// The hair palette: 16 columns of base colours, 7 rows of shades from dark
// (row 0) through the base colour (row 3) to light (row 6), as bytes.
constexpr int32_t paletteColumns = 16;
constexpr int32_t paletteRows = 7;
RgbColor paletteShade(int32_t column, int32_t row);

// A face or haircut index outside 0 … count − 1: one below 0 wraps to the
// last, one at or past the count (also after a change of race) to the
// first.
int32_t wrapLookChoice(int32_t choice, int32_t count);

// The character creation panel: race, gender, class, face and haircut
// rows with arrows, and a hair-colour palette. It keeps only the choices:
// each change is written at once into the world's local player, the
// character being created, so that everything showing it shows the new
// look. Hovering a palette cell shows its colour before it is chosen.
class CharacterStyleWidget : public BaseWidget {
public:
    // Templates may be null: the panel then lacks its arrows.
    CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftTemplate, quoral::Node* rightTemplate);

    void render() override;
    void resized() override;

    // All choices back to their first, without applying them.
    void resetChoices();
    // The choices into the local player, under the world's lock: race,
    // class, look record, appearance, and the class's starting kit.
    void applyToPreview();

    void previousRace();
    void nextRace();
    void previousClass();
    void nextClass();
    void toggleGender();
    void previousFace();
    void nextFace();
    void previousHaircut();
    void nextHaircut();
    void takeHairColor();

    // The palette cell under the point (panel units), or false.
    static bool paletteCellAt(int32_t x, int32_t y, int32_t& column, int32_t& row);

    Game* game;
    quoral::Node* raceLeft = nullptr;
    quoral::Node* raceRight = nullptr;
    quoral::Node* classLeft = nullptr;
    quoral::Node* classRight = nullptr;
    quoral::Node* genderLeft = nullptr;
    quoral::Node* genderRight = nullptr;
    quoral::Node* faceLeft = nullptr;
    quoral::Node* faceRight = nullptr;
    quoral::Node* haircutLeft = nullptr;
    quoral::Node* haircutRight = nullptr;
    quoral::Node* paletteArea = nullptr;
    int32_t raceChoice = 0;
    int32_t classChoice = 0;
    int32_t genderChoice = 0;
    int32_t faceChoice = 0;
    int32_t haircutChoice = 0;
    RgbColor hairColor{255, 200, 50};
    // The palette colour under the mouse at the last drawing, otherwise the
    // chosen one; the colour that applyToPreview writes.
    RgbColor hoverColor{255, 255, 255};

private:
    void playChoiceSound();
};

} // namespace zarn
