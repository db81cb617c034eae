#pragma once
#include "core/math/vector.h"
#include "interface/widgets/base_widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarn {

class Game;

// One entry of a text menu: the value `hoveredItem` takes for it, its text,
// the baseline it is drawn on, the band of local y in which the mouse
// hovers it (top included, bottom not) and the y of its pad-cursor point.
struct MenuItem {
    int32_t index;
    std::u16string text;
    float baseline;
    float bandTop;
    float bandBottom;
    int32_t pointY;
};

// The start menu's entries top to bottom: "Start Game", then "Continue"
// when a saved character is selected, then "Options" and "Exit", which move
// down by 50 to make room for it.
std::vector<MenuItem> startMenuItems(bool withContinue);
// "Options", "Controls", "Start Menu", "Exit Game".
const std::vector<MenuItem>& systemMenuItems();
// The index of the entry whose band holds the local mouse point, −1 when
// none does; x must lie in [0, width).
int32_t hoveredMenuItem(const std::vector<MenuItem>& items, const quoral::Vector2f& mouse, float width);

// The title menu: "Start Game", "Continue", "Options" and "Exit", with a
// legal notice and the version in the window's lower corners. The game
// carries out the hovered entry when the left button is released.
class StartMenuWidget : public BaseWidget {
public:
    StartMenuWidget(Game* game, quoral::Node* node);
    ~StartMenuWidget() override;
    void render() override;

    // Whether the game's selected character slot is one of its characters.
    bool continueShown() const;

    Game* game;
    int32_t hoveredItem = -1;
};

// The version shown in the start menu's corner.
std::u16string versionText();
inline const std::u16string legalNotice = u"Dravenmoor (c) its makers. All rights reserved.";

// The in-game system menu. A release of the left button anywhere on it
// closes it and carries out the hovered entry.
class SystemWidget : public BaseWidget {
public:
    SystemWidget(Game* game, quoral::Node* node);
    ~SystemWidget() override;
    void render() override;
    void activateItem();

    Game* game;
    int32_t hoveredItem = -1;
};

// One text of the help panel where it is drawn, in the panel's units.
struct HelpText {
    float x;
    float y;
    std::u16string text;
    quoral::Vector4f colour;
    bool operator==(const HelpText&) const = default;
};

// What the help panel shows of the player's character and controls.
struct HelpSubject {
    std::u16string attackKey;       // display texts of the bindings
    std::u16string specialKey;
    std::u16string classSkillKey;
    std::u16string dodgeKey;
    std::u16string petKey;
    int32_t attackAction = 0;       // the skills the attack keys start now
    int32_t specialAction = 0;
    int32_t classId = 0;
    int32_t specialization = 0;
    bool ninjutsu = false;          // status effect 13 waives stamina costs
};

namespace help_colour {
inline const quoral::Vector4f key{0.25f, 1, 1, 1};
inline const quoral::Vector4f name{1, 1, 1, 1};
inline const quoral::Vector4f stamina{0.6f, 1, 1, 1};
inline const quoral::Vector4f mana{0.6f, 0.6f, 1, 1};
inline const quoral::Vector4f charge{1, 0.5f, 1, 1};
} // namespace help_colour

// The help panel's texts in drawing order: keys at x 0, names at 180,
// costs at 320, one row every 20 units. skillName gives a skill's display
// name; width the drawn width of a text, to set a second cost after the
// first.
std::vector<HelpText> helpTexts(const HelpSubject& subject, const std::function<std::u16string(int32_t)>& skillName,
                                const std::function<float(const std::u16string&)>& width);

// A skill's display name from the game's speech engine: its dictionary key
// expanded with the tag "default". Empty while the speech engine cannot
// name skills.
template <class Speech>
std::u16string skillDisplayName(const Speech& speech, int32_t skill)
{
    if constexpr (requires { speech.generateTagged(speech.skillName(skill), u"default", u""); })
        return speech.generateTagged(speech.skillName(skill), u"default", u"");
    else
        return {};
}

// For each control of the player's character: its key, what it does and
// what it costs.
class HelpWidget : public BaseWidget {
public:
    HelpWidget(Game* game, quoral::Node* node);
    ~HelpWidget() override;
    void render() override;

    // The local player's character and the game's bindings as the panel
    // shows them.
    HelpSubject subject() const;

    Game* game;
};

} // namespace zarn
