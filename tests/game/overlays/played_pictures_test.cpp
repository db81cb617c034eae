// The overlays of a played game as its frame draws them: the game's own
// update on an offscreen engine, its interface built from the installed
// scene files, and the picture read back.
#include "game/overlays/name_tags.h"

#include "tests/game/game_rig.h"
#include "tests/game/open_ground.h"
#include "tests/quoral/d3d11/engine_rig.h"
#include "tests/quoral/d3d11/flat_rectangle.h"

#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/race_appearance.h"
#include "interface/interface.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace played_pictures_test {

using Image = std::vector<uint8_t>;

// The game at 1280 × 720, past the front end. The player's controller is
// left out: no creature comes under the crosshair, so each wounded one keeps
// the small bar of a creature that is not hovered.
struct DrawnGame {
    static constexpr int width = 1280, height = 720;
    EngineRig rig;
    GameRig played;
    std::string output;

    bool open()
    {
        if (!rig.open(width, height)) {
            ADD_FAILURE() << "no offscreen OpenGL 4.5 context, or the programs fail";
            return false;
        }
        output = played.startOnEngine(*rig.engine);
        if (!ui().hudRoot) {
            ADD_FAILURE() << output;
            return false;
        }
        for (quoral::Node* root : {ui().startMenuRoot, ui().characterSelectionRoot, ui().characterCreationRoot})
            root->setVisible(false);
        game().frameHooks.controlPlayer = {};
        game().resize(width, height);
        rig.engine->refreshLayout();
        rig.engine->setViewport(0, 0, width, height, true);
        return true;
    }
    ~DrawnGame() { played.game.reset(); }

    zarn::Game& game() { return *played.game; }
    zarn::Interface& ui() { return played.game->interface; }
    zarn::World& world() { return played.world; }

    // The frame's interface over black, with only the given nodes of the
    // scene's root shown (all of them without any).
    Image draw(std::initializer_list<const quoral::Node*> only = {})
    {
        if (only.size() != 0)
            for (quoral::Node* node : rig.engine->root->children)
                node->setVisible(std::find(only.begin(), only.end(), node) != only.end());
        const float black[4] = {0, 0, 0, 1};
        rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), black);
        rig.engine->beginFrame();
        rig.engine->render();
        return rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
    }
};

// The box of the pixels drawn over the black, and its middle.
struct Drawn {
    int left = width(), top = height(), right = -1, bottom = -1;
    static int width() { return DrawnGame::width; }
    static int height() { return DrawnGame::height; }
    bool any() const { return right >= 0; }
    quoral::Vector2f middle() const { return {0.5f * float(left + right), 0.5f * float(top + bottom)}; }
};

Drawn drawnBox(const Image& image)
{
    Drawn box;
    for (int y = 0; y < Drawn::height(); ++y)
        for (int x = 0; x < Drawn::width(); ++x) {
            const uint8_t* p = &image[(size_t(y) * size_t(Drawn::width()) + size_t(x)) * 4];
            if (std::max({p[0], p[1], p[2]}) <= 8)
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// Block corners of zones near where seed 2's new character starts: a float
// steps by eight blocks there.
constexpr int32_t farX = 64 * 1480297, farY = 64 * 1182321;
constexpr int32_t groundZ = 10;

zarn::WorldPosition at(double x, double y, double z)
{
    return {zarn::fixedFromDouble(farX + x), zarn::fixedFromDouble(farY + y), zarn::fixedFromDouble(z)};
}

// Open ground of empty zones with a floor under the player's square.
void layGround(zarn::World& world) { layOpenGround(world, farX, farY, groundZ - 1, 8, 56); }

zarn::Creature* addFoe(zarn::World& world, int64_t id, uint8_t kind, int32_t race, double x, double y)
{
    auto* c = new zarn::Creature(id);
    c->entity.kind = kind;
    c->entity.race = race;
    zarn::setAppearanceForType(c->entity.race, c->entity.appearance, nullptr, false);
    c->entity.position = c->displayPosition = at(x, y, groundZ + 0.5 * c->bodySize()[2]);
    c->entity.health = c->maxHitPoints();
    return world.addCreature(std::unique_ptr<zarn::Creature>(c));
}

// Where a point `raise` blocks over the creature stands in the window, by the
// frame's camera: taken from the eye in doubles and turned by the camera's
// angles. Its tag's point is its head as drawn, a quarter block under its
// top, lowered by the step its body is drawn below its position.
quoral::Vector2f projectedHead(const zarn::Game& game, const zarn::Creature& c, std::optional<double> raise = {})
{
    const auto apart = [](int64_t a, int64_t b) { return zarn::fixedToDouble(a - b); };
    const quoral::Vector3f fromEye(
        float(apart(c.displayPosition.x, game.cameraPosition.x)),
        float(apart(c.displayPosition.y, game.cameraPosition.y)),
        float(apart(c.displayPosition.z, game.cameraPosition.z) + raise.value_or(0.5 * c.bodySize()[2] - 0.25 - c.stepOffset)));
    quoral::Matrix turn;
    turn.rotateX(-float(game.cameraAngles[0]));
    turn.rotateY(-float(game.cameraAngles[1]));
    turn.rotateZ(-float(game.cameraAngles[2]));
    const quoral::Vector3f p = game.projectionMatrix.transformPoint(turn.transformPoint(fromEye));
    return {0.5f * DrawnGame::width * (1 + p.x), 0.5f * DrawnGame::height * (1 - p.y)};
}

// A wounded foe's small bar stands over the foe at every turn of the camera
// round the player, in a world far from its origin, for a static plant and
// a walking foe at two blocks (drawn half a block down the step it climbs)
// and a plant at one. Each turn is a jump of the
// camera within one frame, so the bar shows with the matrices of the frame it
// is drawn over. Where the bar belongs is its template's own picture placed
// on the projected head: the same tag drawn alone at a known point.
TEST(PlayedPictures, AWoundedFoesBarStandsOverItAtEveryTurnOfTheCamera)
{
    DrawnGame g;
    if (!g.open())
        return;
    zarn::Game& game = g.game();
    zarn::World& world = g.world();
    zarn::Creature* stalk = nullptr;
    zarn::Creature* walker = nullptr;
    zarn::Creature* bush = nullptr;
    {
        std::lock_guard guard(world.mainMutex());
        layGround(world);
        zarn::Creature& me = *world.localPlayer;
        me.entity.position = me.displayPosition = at(32.5, 32.5, groundZ + 0.5 * me.bodySize()[2]);
        me.entity.velocity = {0, 0, 0};
        stalk = addFoe(world, 9101, 7, 123, 34.5, 32.5);
        walker = addFoe(world, 9102, 1, 1, 32.5 - 1.4, 32.5 - 1.4);
        bush = addFoe(world, 9103, 7, 120, 32.5, 33.5);
        game.cameraDistance = game.cameraTargetDistance = 8;
    }

    struct Case {
        const char* what;
        zarn::Creature* foe;
        float share; // of its hit points left
        float step;  // blocks its body is drawn below its position
    };
    const Case cases[] = {
        {"a static plant at two blocks", stalk, 0.69f, 0},
        {"a walking foe at two blocks", walker, 0.5f, 0.5f},
        {"a plant at one block", bush, 0.72f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Case& other : cases)
            other.foe->entity.health = other.foe->maxHitPoints() * (&other == &c ? c.share : 1.0f);
        for (int32_t step = 0; step < 8; ++step) {
            SCOPED_TRACE("yaw step " + std::to_string(step));
            game.cameraAngles = game.cameraTargetAngles = {105, 0, 180 + 45.0 * step};
            c.foe->stepOffset = c.step;
            game.update(16);
            const Drawn bar = drawnBox(g.draw({g.ui().lifeBars}));
            ASSERT_LE(g.ui().lifeBars->children.size(), 1u);
            if (!bar.any()) {
                ADD_FAILURE() << "no bar";
                continue;
            }
            const quoral::Vector2f head = projectedHead(game, *c.foe);

            // The same tag alone on the window's middle.
            const bool team = c.foe->teamFlag() != 0;
            quoral::Node* templ =
                zarn::lifeBarTemplate(g.ui(), zarn::nameTagTemplate(c.foe->entity.kind, team, false, true, 4));
            const zarn::NameTagTexts texts = zarn::nameTagTexts(*c.foe, {}, false);
            g.ui().lifeBars->engine->destroyNode(g.ui().lifeBars->children[0]);
            zarn::placeNameTag(templ, g.ui().lifeBars, texts, false, false, 640, 360);
            const Drawn alone = drawnBox(g.draw({g.ui().lifeBars}));
            ASSERT_TRUE(alone.any());
            EXPECT_NEAR(bar.middle().x - head.x, alone.middle().x - 640, 3);
            EXPECT_NEAR(bar.middle().y - head.y, alone.middle().y - 360, 3);
        }
    }

    // A wall between the eye, behind the player toward −y, and the stalk's
    // head hides the head: its bar goes, though the stalk is in the window.
    {
        std::lock_guard guard(world.mainMutex());
        zarn::Block stone;
        stone.type = 1;
        for (int32_t x = 33; x < 41; ++x)
            for (int32_t z = groundZ; z < groundZ + 10; ++z)
                world.setBlockAt(farX + x, farY + 29, z, stone);
        for (const Case& c : cases)
            c.foe->entity.health = c.foe->maxHitPoints() * (c.foe == stalk ? c.share : 1.0f);
    }
    game.cameraAngles = game.cameraTargetAngles = {105, 0, 180};
    game.update(16);
    const quoral::Vector2f head = projectedHead(game, *stalk);
    ASSERT_TRUE(head.x > 0 && head.x < DrawnGame::width && head.y > 0 && head.y < DrawnGame::height);
    EXPECT_FALSE(drawnBox(g.draw({g.ui().lifeBars})).any()) << "a bar over a wall that hides its foe";
}

// A speaker's bubble stands a block over its head in a world far from its
// origin, at every turn of the camera: the node's point in the window, less
// the offset the bubble is drawn from.
TEST(PlayedPictures, ASpeechBubbleStandsOverItsSpeakerAtEveryTurnOfTheCamera)
{
    DrawnGame g;
    if (!g.open())
        return;
    zarn::Game& game = g.game();
    zarn::World& world = g.world();
    zarn::Creature* speaker = nullptr;
    {
        std::lock_guard guard(world.mainMutex());
        layGround(world);
        zarn::Creature& me = *world.localPlayer;
        me.entity.position = me.displayPosition = at(32.5, 32.5, groundZ + 0.5 * me.bodySize()[2]);
        speaker = addFoe(world, 9201, 3, 1, 34.5, 33.5);
        zarn::SpeechPage page;
        page.addWords(u"Good day to you, traveller, and welcome to our village!", {1, 1, 1, 1}, false);
        game.showSpeech(speaker, nullptr, {page});
        // Far enough that the point over the head stays under the line.
        game.cameraDistance = game.cameraTargetDistance = 14;
    }
    ASSERT_EQ(game.overlays.bubbles.size(), 1u);
    for (int32_t step = 0; step < 8; ++step) {
        SCOPED_TRACE("yaw step " + std::to_string(step));
        game.cameraAngles = game.cameraTargetAngles = {110, 0, 180 + 45.0 * step};
        game.update(16);
        ASSERT_EQ(game.overlays.bubbles.size(), 1u) << "the page still shows";
        const quoral::Node* bubble = game.overlays.bubbles[0].node;
        ASSERT_TRUE(bubble && bubble->isVisible());
        const quoral::Vector2f head = projectedHead(game, *speaker, 0.5 * speaker->bodySize()[2] + 1);
        ASSERT_GT(head.y, 180) << "clear of the line the bubble is held under";
        const quoral::Vector2f& moved = bubble->transformation->translation.currentValue();
        const quoral::Vector2f& pivot = bubble->transformation->pivot.currentValue();
        const quoral::Vector2f local(moved.x + pivot.x + 125, moved.y + pivot.y + 170);
        const quoral::Vector2f shown = quoral::mapPoint(bubble->parent->getWorldMatrix(), local);
        EXPECT_NEAR(shown.x, head.x, 1);
        EXPECT_NEAR(shown.y, head.y, 1);
    }
}

// While another world loads, the frame draws no map, and nothing that the
// small map's overlay draws may show either: its names and markers (here a
// stand-in as bright as nothing else) would be the world being left's,
// floating alone where the map was. Once the world has come they show again.
TEST(PlayedPictures, NothingOfTheSmallMapShowsWhileAnotherWorldLoads)
{
    DrawnGame g;
    if (!g.open())
        return;
    zarn::Game& game = g.game();
    quoral::Engine* engine = g.rig.engine.get();
    quoral::Node* overlay = static_cast<quoral::Widget*>(g.ui().mapOverlayWidget)->node;
    engine->createNode(nullptr,
                       new FlatRectangle(engine, {0, 0}, {DrawnGame::width, DrawnGame::height},
                                         quoral::Vector4f(1, 0, 1, 1)),
                       nullptr, overlay, u"names");
    const auto namesShown = [&] {
        const Image image = g.draw();
        int n = 0;
        for (size_t i = 0; i < image.size(); i += 4)
            n += image[i] > 240 && image[i + 1] < 16 && image[i + 2] > 240;
        return n;
    };
    game.update(16);
    ASSERT_GT(namesShown(), 100000) << "the names show in play";

    game.startWorld(game.wantedWorldSeed + 1, "elsewhere");
    game.update(16);
    EXPECT_EQ(namesShown(), 0) << "the names of the world being left";

    game.followWantedWorld();
    game.update(16);
    EXPECT_GT(namesShown(), 100000) << "the names of the world entered";
}

} // namespace played_pictures_test
