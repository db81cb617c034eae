// The menu bar's and the item screens' icons as a player sees them: the real
// interface drawn offscreen, once with its icons and once without, so that
// the pixels that differ are the icons' own.
#include "tests/interface/drawn_interface.h"
#include "tests/platform/png_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace icon_pixels_test {

using quoral::Vector2f;

// The game's window: the item screens' tabs stand above their screens,
// which hang above the middle.
constexpr int width = DrawnInterface::width, height = DrawnInterface::height;

// A button of the picture: the box its icon is fitted into, in window
// pixels, and the icon node drawn there.
struct IconBox {
    std::string label;
    quoral::Node* icon = nullptr;
    Vector2f lower, upper;
    int pixels = 0; // icon pixels found inside
};

// In play with the menu bar, the inventory and the trader open.
struct IconPicture : DrawnInterface {
    std::vector<IconBox> boxes;

    bool openWithIcons()
    {
        if (!open())
            return false;
        for (quoral::Node* button : ui.menuButtons)
            button->setVisible(true);
        ui.inventoryWidget->node->setVisible(true);
        ui.vendorWidget->node->setVisible(true);
        layOut();
        auto add = [this](const std::string& label, quoral::Node* element) {
            quoral::Node* background = element->find(u"background");
            IconBox box{label, background ? background->find(u"icon") : nullptr, {}, {}, 0};
            if (box.icon) {
                box.icon->setVisible(false); // the box alone
                background->getBounds(box.lower, box.upper);
                box.icon->setVisible(true);
            }
            boxes.push_back(box);
        };
        for (size_t i = 0; i < ui.menuButtons.size(); ++i)
            add("menu button " + std::to_string(i), ui.menuButtons[i]);
        for (size_t i = 0; i < ui.inventoryWidget->tabs.size(); ++i)
            add("inventory tab " + std::to_string(i), ui.inventoryWidget->tabs[i]);
        for (size_t i = 0; i < ui.vendorWidget->tabs.size(); ++i)
            add("trader tab " + std::to_string(i), ui.vendorWidget->tabs[i]);
        return true;
    }

    std::vector<uint8_t> drawIcons(bool icons)
    {
        for (const IconBox& box : boxes)
            if (box.icon)
                box.icon->setVisible(icons);
        return draw();
    }
};

bool differs(const Pixel& a, const Pixel& b)
{
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 8)
            return true;
    return false;
}

// Every pixel an icon changes lies in the box of its own button (a pixel of
// slack for the edge's smoothing), and every button shows its icon: none in
// a row below the buttons, none across the item grid.
TEST(IconPixels, EachIconIsDrawnInsideItsOwnButton)
{
    IconPicture d;
    if (!d.openWithIcons())
        return;
    ASSERT_EQ(d.boxes.size(), 6u + 6u + 2u);
    for (const IconBox& box : d.boxes)
        ASSERT_NE(box.icon, nullptr) << box.label << " has no icon";

    d.drawIcons(false); // the screens' first frame settles their layout
    const std::vector<uint8_t> with = d.drawIcons(true), without = d.drawIcons(false);
    const std::string path = "interface_icons.png";
    EXPECT_TRUE(writePngPicture(path, with, width, height)) << path;
    std::printf("the interface with its icons written to %s\n", path.c_str());
    int stray = 0, strayX = -1, strayY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!differs(d.pixel(with, x, y), d.pixel(without, x, y)))
                continue;
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            auto inside = [&](const IconBox& b) {
                return px >= b.lower.x - 1 && px <= b.upper.x + 1 && py >= b.lower.y - 1 && py <= b.upper.y + 1;
            };
            const auto home = std::find_if(d.boxes.begin(), d.boxes.end(), inside);
            if (home == d.boxes.end()) {
                ++stray;
                strayX = x;
                strayY = y;
            } else {
                ++home->pixels;
            }
        }
    EXPECT_EQ(stray, 0) << "icon pixels outside every button, the last at (" << strayX << ", " << strayY << ")";
    for (const IconBox& box : d.boxes) {
        const float area = (box.upper.x - box.lower.x) * (box.upper.y - box.lower.y);
        // Even the thinnest icon (a sword, a turning arrow) covers some of it.
        EXPECT_GT(float(box.pixels), 0.05f * area) << box.label << " shows too little of its icon in its box ("
                                                   << box.lower.x << ", " << box.lower.y << ") to ("
                                                   << box.upper.x << ", " << box.upper.y << ")";
    }
}

} // namespace icon_pixels_test
