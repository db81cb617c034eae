#pragma once

#include "core/records/item.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

// The texts of one action slot of the HUD, kept here each frame and written
// to the slot's nodes when the HUD has them.
struct SlotTexts {
    std::u16string name; // the key label
    std::u16string count;
    std::u16string info;
    std::array<float, 4> nameColour{1, 1, 1, 1};
    std::array<float, 4> infoColour{1, 1, 1, 1};
};

// What the music choice, the land banner, the quick-item ring and the Use
// prompt remember from one frame to the next.
struct PlayState {
    // The track the game last asked for (a file name; empty at start), how
    // long it has played, and when it fades: the timeout is set once per
    // change of the wanted track while armed.
    std::string currentTrack;
    int32_t fadeTimeout = 300000; // ms of play
    int32_t playingTime = 0;      // ms
    bool timeoutArmed = true;
    // The last text the location banner announced.
    std::u16string bannerText;
    // The ring's repeat timers (ms) and whether it takes a held direction.
    int32_t ringLeftTimer = 0;
    int32_t ringRightTimer = 0;
    bool ringArmed = false;
    float ringAngle = 0.0f;  // degrees
    float ringRadius = 0.0f; // pixels
    // The Use button in the previous frame, for the prompt's own press edge.
    bool previousUse = false;
    // The gain texts compare with the values of the last frame's check.
    bool gainsPrimed = false;
    // Written for the HUD each frame: the land panel's two lines.
    std::u16string landNameLine;
    std::u16string locationLine;
    // The action slots (quick item, use, ultimate, spare), the menu bar's
    // six labels, the quick item shown and the ring's texts and items.
    std::array<SlotTexts, 4> slots;
    std::array<std::u16string, 6> menuLabels;
    Item quickItem;
    std::vector<Item> ringItems;
    std::u16string ringName;
    std::u16string ringCount;
    std::array<float, 4> ringNameColour{1, 1, 1, 1};
    bool ringBrackets = false;
    // The crafting screen's tab: 0 weapons, 1 armour, 2 jewels, 3 cooking,
    // 4 alchemy, 5 ingredients.
    int32_t craftingTab = 0;
};

} // namespace zarn
