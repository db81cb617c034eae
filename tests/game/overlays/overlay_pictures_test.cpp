#include "game/overlays/item_tooltip.h"
#include "game/overlays/name_tags.h"

#include "../../interface/gui_content_fixture.h"
#include "core/records/creature.h"
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/base_widget.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "tests/platform/gpu_test_rig.h"

#include <gtest/gtest.h>

#include <functional>

namespace overlay_pictures_test {

using Image = std::vector<uint8_t>;

int countPixels(const Image& image, int width, int x0, int y0, int x1, int y1,
                const std::function<bool(const uint8_t*)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(&image[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return n;
}

bool lifeRed(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
bool cyanText(const uint8_t* p) { return p[0] < 90 && p[1] > 180 && p[2] > 180; }
bool outline(const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; }
bool notSky(const uint8_t* p) { return std::abs(p[0] - 89) > 6 || std::abs(p[1] - 153) > 6 || std::abs(p[2] - 242) > 6; }

// A screen that draws one item's tooltip from its top left.
class TooltipScreen : public zarn::BaseWidget {
public:
    TooltipScreen(quoral::Engine* engine, quoral::Node* node, const zarn::Creature& player, const zarn::Item& item)
        : BaseWidget(engine, node, u"tooltip"), player(player), item(item)
    {
    }
    void render() override
    {
        zarn::TooltipSources sources;
        sources.player = &player;
        sources.itemName = [](const zarn::Item&) { return std::u16string(u"Iron Sword"); };
        sources.originName = [](int32_t, const std::u16string&) { return std::u16string(u"of the plains"); };
        zarn::WidgetTooltipPen pen(*this);
        end = zarn::writeItemTooltip(pen, sources, item, 0, 0, 1, 250, true, false, nullptr, nullptr);
    }
    const zarn::Creature& player;
    zarn::Item item;
    quoral::Vector2f end;
};

// A wounded enemy's tag with its half-full life bar, and a sword's tooltip,
// drawn by the scene library over the world (its sky colour).
TEST(OverlayPictures, ANameTagAndATooltipOverTheWorld)
{
    constexpr int width = 480, height = 320;
    GpuRig gpu;
    OPEN_RIG(gpu, width, height);
    quoral::D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());

    zarn::Interface ui{nullptr};
    testing::internal::CaptureStdout();
    const bool built = ui.build(engine, {});
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built) << output;
    // Only the overlays: the front end, the HUD and the loose buttons away.
    for (quoral::Node* node : engine.root->children)
        if (node != ui.lifeBars)
            node->setVisible(false);

    zarn::NameTagTexts texts;
    texts.name = u"Grub";
    texts.info = u"Goblin";
    texts.hitPoints = u"50/100";
    texts.fraction = 0.5f;
    ASSERT_NE(zarn::placeNameTag(ui.enemyLifeBar, ui.lifeBars, texts, true, false, 240, 100), nullptr);
    // A friend's pale name over the pale sky: readable by its outline.
    zarn::NameTagTexts friendly;
    friendly.name = u"Wanderer";
    friendly.info = u"Human";
    friendly.hitPoints = u"100/100";
    friendly.fraction = 1;
    ASSERT_NE(zarn::placeNameTag(ui.friendLifeBar, ui.lifeBars, friendly, true, false, 400, 80), nullptr);

    zarn::Creature player(1);
    player.entity.kind = 0;
    player.entity.classId = 1;
    zarn::Item sword;
    sword.type = 3;
    sword.rarity = 2;
    sword.modifier = 1;
    sword.material = 1;
    quoral::Node* screen = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"tooltip");
    auto* tooltip = new TooltipScreen(&engine, screen, player, sword);
    tooltip->bind({0, 0}, {250, 120}, {0, 0}, {250, 120}, {});
    screen->transformation->translation.currentValue() = quoral::Vector2f(20, 180);
    screen->transformation->update(true);

    const float sky[4] = {0.35f, 0.6f, 0.95f, 1};
    gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), sky);
    engine.refreshLayout();
    engine.beginFrame();
    engine.render();
    const Image image = gpu.context().readPixels(gpu.swapChain->backBuffer());

    // The bar's left half is red, its right half not.
    EXPECT_GT(countPixels(image, width, 202, 100, 238, 110, lifeRed), 200) << "the filled half";
    EXPECT_EQ(countPixels(image, width, 243, 100, 278, 110, lifeRed), 0) << "the empty half";
    // The name and texts above and below the bar.
    EXPECT_GT(countPixels(image, width, 200, 70, 280, 96, notSky), 40) << "name and kind";
    // The friend's name and kind have dark rims, its bar's backdrop below them.
    EXPECT_GT(countPixels(image, width, 350, 44, 450, 76, outline), 40) << "outlined tag texts";
    // The tooltip's lines: name, stars, origin, then the cyan damage line.
    EXPECT_GT(countPixels(image, width, 20, 180, 270, 300, notSky), 400) << "tooltip text";
    EXPECT_GT(countPixels(image, width, 20, 240, 270, 300, cyanText), 15) << "the damage line";
    EXPECT_GT(tooltip->end.y, 90);
    // Nothing drawn far from both.
    EXPECT_EQ(countPixels(image, width, 300, 150, 480, 320, notSky), 0);
}

} // namespace overlay_pictures_test
