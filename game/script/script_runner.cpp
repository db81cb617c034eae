// Plays a script against the running game, one step a frame. In order:
//   script_events: key, button, text and mouse events put into the window's
//     queue as a player's would come
//   What the screen shows: a shown text's middle, the player's spot, the map
//     marker, the speech line, inventory cells and tabs
//   Loading a script, the screenshot, what runs before a frame's events, and
//     letting go of held keys
//   run: one step, the dispatch over its kind; clicks on a point, a shown
//     text, an inventory cell or tab
//   Walking: to a place or the marker, the way searched through the blocks
//     and kept to, the look level, doors ahead, getting unstuck
//   Creatures: the wanted one in sight, approaching, talking, using and
//     fighting it
//   Loot: what lies in sight, and picking it up
//   report: the lines a step writes about the game's state
#include "game/script/script_runner.h"

#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "game/input/input_driver.h"
#include "game/play/vendor_occupations.h"
#include "game/script/place_search.h"
#include "game/script/screen_steps.h"
#include "game/script/steering.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/interface.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/selection/preview_rows.h"
#include "interface/widgets/drawn_texts.h"
#include "platform/text/utf16.h"
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "render/models/sprite.h"
#include "render/map/world_map.h"
#include "world/movement/movement_speed.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

namespace zarn {

namespace script_events {

void key(SDL_Window* window, SDL_Scancode key, bool down)
{
    SDL_Event sdl{};
    sdl.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    sdl.key.windowID = SDL_GetWindowID(window);
    sdl.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.keysym.scancode = key;
    sdl.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&sdl);
}

void button(SDL_Window* window, uint8_t button, bool down, int32_t x, int32_t y)
{
    SDL_Event sdl{};
    sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sdl.button.windowID = SDL_GetWindowID(window);
    sdl.button.button = button;
    sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.button.clicks = 1;
    sdl.button.x = x;
    sdl.button.y = y;
    SDL_PushEvent(&sdl);
}

void text(SDL_Window* window, const std::string& utf8)
{
    // One character an event: an event holds at most 31 bytes.
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = uint8_t(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        SDL_Event sdl{};
        sdl.type = SDL_TEXTINPUT;
        sdl.text.windowID = SDL_GetWindowID(window);
        utf8.copy(sdl.text.text, std::min(length, utf8.size() - i), i);
        SDL_PushEvent(&sdl);
        i += length;
    }
}

void motion(SDL_Window* window, int32_t dx, int32_t dy)
{
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = SDL_GetWindowID(window);
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    int32_t width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    for (int32_t k = 0; k < 2; ++k) {
        SDL_Event sdl{};
        sdl.type = SDL_MOUSEMOTION;
        sdl.motion.windowID = SDL_GetWindowID(window);
        sdl.motion.x = width / 2 + k * dx;
        sdl.motion.y = height / 2 + k * dy;
        sdl.motion.xrel = k * dx;
        sdl.motion.yrel = k * dy;
        SDL_PushEvent(&sdl);
    }
}

void close(SDL_Window*)
{
    SDL_Event sdl{};
    sdl.type = SDL_QUIT;
    SDL_PushEvent(&sdl);
}

} // namespace script_events

namespace {

constexpr int32_t instantStepsPerFrame = 256;
constexpr double blockUnit = double(fixedOne);

SDL_Scancode scancode(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()); }

// Shown means the node and each of its ancestors shows.
void findShownText(quoral::Node* node, const std::u16string& wanted, quoral::Node*& found)
{
    if (found || !node || !node->isVisible() || node->isHidden() || node == node->engine->sourcesRoot ||
        node == node->engine->fontsRoot)
        return;
    if (quoral::TextShape* shape = node->textShape(); shape && shape->text() == wanted) {
        found = node;
        return;
    }
    for (quoral::Node* child : node->children)
        findShownText(child, wanted, found);
}

} // namespace

// A text the scene shows as a node, or one a widget drew in the last frame.
std::optional<std::pair<int32_t, int32_t>> ScriptRunner::shownTextMiddle(Game& game, const std::string& text) const
{
    const std::u16string wanted = platform::text::utf16FromUtf8(text);
    for (const DrawnText& drawn : drawnLastFrame)
        if (drawn.text == wanted)
            return std::make_pair(int32_t((drawn.low.x + drawn.high.x) * 0.5f),
                                  int32_t((drawn.low.y + drawn.high.y) * 0.5f));
    // The scene is large: its shown texts are looked through every tenth
    // frame only.
    if (!game.engine || stepFrame % 10 != 0)
        return std::nullopt;
    quoral::Node* found = nullptr;
    findShownText(game.engine->root, wanted, found);
    quoral::Vector2f lower, upper;
    if (!found || !found->getBounds(lower, upper))
        return std::nullopt;
    return std::make_pair(int32_t((lower.x + upper.x) * 0.5f), int32_t((lower.y + upper.y) * 0.5f));
}

namespace {

// Where the local player stands, in blocks; nothing while there is none.
std::optional<std::pair<double, double>> playerSpot(Game& game)
{
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    if (!player)
        return std::nullopt;
    return std::make_pair(fixedToDouble(player->entity.position.x),
                          fixedToDouble(player->entity.position.y));
}

// The speaker and page count of a speech that shows a page: the player's
// own dialogue box, else a character's bubble. The game keeps the pages;
// the widgets only draw them.
struct ShownSpeech {
    int64_t speakerId = 0;
    size_t pages = 0;
};

template <typename Pages>
bool showsPage(const Pages& pages, int32_t pageIndex)
{
    return !pages.empty() && pageIndex >= 0 && size_t(pageIndex) < pages.size();
}

// A marker of the open map as the overlay draws it this frame: its window
// point and its block.
struct ShownMarker {
    int32_t x = 0, y = 0;
    int32_t blockX = 0, blockY = 0;
};

// The marker nearest the window's middle; none while the map is closed or
// shows none.
std::optional<ShownMarker> shownMarker(Game& game)
{
    MapOverlayWidget* overlay = game.interface.mapOverlayWidget;
    if (!overlay || !game.worldMap || !game.interface.worldMapOpen)
        return std::nullopt;
    std::lock_guard guard(game.world->mainMutex());
    const MapOverlayView view = overlay->currentView();
    std::lock_guard<WorldMap> lock(*game.worldMap);
    std::optional<ShownMarker> nearest;
    double best = 0;
    for (const OverlayMarker& m : buildMapMarkers(view)) {
        const double d = std::hypot(m.screenX - view.viewportWidth / 2, m.screenY - view.viewportHeight / 2);
        if (!nearest || d < best) {
            best = d;
            nearest = ShownMarker{int32_t(m.screenX), int32_t(m.screenY), m.blockX, m.blockY};
        }
    }
    return nearest;
}

std::optional<ShownSpeech> shownSpeech(Game& game)
{
    const DialogueBox& box = game.overlays.dialogue;
    if (showsPage(box.pages, box.pageIndex))
        return ShownSpeech{box.speakerId, box.pages.size()};
    for (const SpeechBubble& bubble : game.overlays.bubbles)
        if (showsPage(bubble.pages, bubble.pageIndex))
            return ShownSpeech{bubble.speakerId, bubble.pages.size()};
    return std::nullopt;
}

// The item screen a click-cell or click-tab step names.
const InventoryWidget* gridWidget(Game& game, const std::string& grid)
{
    const Interface& ui = game.interface;
    return grid == "vendor" ? ui.vendorWidget : grid == "crafting" ? ui.craftingWidget : ui.inventoryWidget;
}

// The window point of the middle of a cell of a grid's shown page, laid out
// as the grid draws it: cells from (10, 40) of the widget, 5 apart.
std::optional<std::pair<int32_t, int32_t>> cellMiddle(Game& game, const std::string& grid, int32_t onPage)
{
    const InventoryWidget* widget = gridWidget(game, grid);
    if (!widget || !widget->node || !widget->node->isVisible() || widget->node->isHidden() ||
        !widget->hasCurrentBag())
        return std::nullopt;
    const int32_t columns = widget->columnCount();
    if (columns <= 0 || onPage >= columns * widget->rowCount())
        return std::nullopt;
    const quoral::Vector2f p = widget->getAbsolutePosition();
    const float s = widget->node->getWorldMatrix().m[0];
    const int32_t c = onPage % columns, r = onPage / columns;
    const float x = float(int32_t(p.x + float(10 + c * (widget->cellWidth + 5)) * s));
    const float y = float(int32_t(p.y + float(40 + r * (widget->cellHeight + 5)) * s));
    return std::make_pair(int32_t(x + float(widget->cellHeight / 2) * s),
                          int32_t(y + float(widget->cellHeight / 2) * s));
}

// The window point of the middle of a tab button of a grid's screen.
std::optional<std::pair<int32_t, int32_t>> tabMiddle(Game& game, const std::string& grid, int32_t tab)
{
    const InventoryWidget* widget = gridWidget(game, grid);
    if (!widget || !widget->node || !widget->node->isVisible() || widget->node->isHidden() ||
        size_t(tab) >= widget->tabs.size() || !widget->tabs[size_t(tab)]->widget)
        return std::nullopt;
    const quoral::Widget& button = *widget->tabs[size_t(tab)]->widget;
    const quoral::Vector2f p = button.getAbsolutePosition();
    const float s = widget->tabs[size_t(tab)]->getWorldMatrix().m[0];
    return std::make_pair(int32_t(p.x + button.getWidth() * s / 2), int32_t(p.y + button.getHeight() * s / 2));
}

// Coins and the count of every carried stack. World's lock held.
int64_t carried(const Creature& player)
{
    int64_t total = player.inventory.money;
    for (const ItemBag& bag : player.inventory.bags)
        for (const ItemStack& stack : bag)
            if (stack.item.type != 0)
                total += stack.count;
    return total;
}

} // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, std::FILE* out) : steps(std::move(steps)), out(out)
{
    drawnTextWatcher = [this](const std::u16string& text, quoral::Vector2f low, quoral::Vector2f high) {
        drawing.push_back({text, low, high});
    };
}

ScriptRunner::~ScriptRunner() { drawnTextWatcher = nullptr; }

std::unique_ptr<ScriptRunner> ScriptRunner::fromFile(const std::string& path, std::string& reason)
{
    // A script is typed by hand: a few kilobytes. Anything near this is
    // not one.
    constexpr std::streamsize largest = 4 << 20;
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(largest) + 1, '\0');
    if (in.is_open())
        in.read(text.data(), largest + 1);
    if (!in.is_open() || in.bad()) {
        reason = "script " + path + ": cannot be read";
        return nullptr;
    }
    text.resize(size_t(in.gcount()));
    if (text.size() > size_t(largest)) {
        reason = "script " + path + ": larger than 4 MB";
        return nullptr;
    }
    ReadScript read = readScript(text);
    if (read.error) {
        reason = describe(*read.error);
        return nullptr;
    }
    return std::make_unique<ScriptRunner>(std::move(read.steps));
}

std::string ScriptRunner::takeScreenshot()
{
    std::string file;
    file.swap(screenshot);
    return file;
}

void ScriptRunner::beforeEvents(SDL_Window* window, Game& game, InputDriver& driver)
{
    drawnLastFrame.swap(drawing);
    drawing.clear();
    for (int32_t instant = 0; instant < instantStepsPerFrame && next < steps.size(); ++instant) {
        const ScriptStep& step = steps[next];
        if (run(step, window, game, driver) == Outcome::stay) {
            ++stepFrame;
            return;
        }
        // The step is over: its closed-loop state goes with it.
        releaseHeld(window);
        stepFrame = 0;
        foundText.reset();
        sightedText.reset();
        jumpUpAt = strafeUntil = -1;
        stuckCount = 0;
        walkedFrom.reset();
        forgetWay();
        foe = 0;
        foeSeen = false;
        nearFrames = 0;
        usedAt = doorOpenedAt = -1;
        passedOver.clear();
        lootPassedOver.clear();
        next = step.kind == StepKind::repeat ? 0 : next + 1;
    }
}

void ScriptRunner::releaseHeld(SDL_Window* window)
{
    releaseMovement(window);
    if (attackHeld)
        script_events::button(window, SDL_BUTTON_LEFT, false, 0, 0);
    if (useHeld)
        script_events::key(window, SDL_SCANCODE_E, false);
    attackHeld = useHeld = false;
}

void ScriptRunner::releaseMovement(SDL_Window* window)
{
    if (forwardHeld)
        script_events::key(window, SDL_SCANCODE_W, false);
    if (jumpUpAt >= 0)
        script_events::key(window, SDL_SCANCODE_SPACE, false);
    if (strafeUntil >= 0)
        script_events::key(window, SDL_SCANCODE_D, false);
    if (walkKeyHeld)
        script_events::key(window, SDL_SCANCODE_LCTRL, false);
    forwardHeld = walkKeyHeld = false;
    jumpUpAt = strafeUntil = -1;
}

void ScriptRunner::gaveUp(const ScriptStep& step, const std::string& what)
{
    std::fprintf(out, "script line %d: %s\n", step.line, what.c_str());
    std::fflush(out);
}

ScriptRunner::Outcome ScriptRunner::clickAt(const ScriptStep&, SDL_Window* window, InputDriver& driver, int32_t x,
                                            int32_t y, uint8_t button)
{
    // The pointer stands still for two frames first, so that whatever is
    // under it knows it hovers before the press, as under a player's hand.
    if (stepFrame == 0)
        driver.pointAt(x, y);
    else if (stepFrame == 2)
        script_events::button(window, button, true, x, y);
    else if (stepFrame == 3)
        script_events::button(window, button, false, x, y);
    return stepFrame < 4 ? Outcome::stay : Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::run(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver)
{
    switch (step.kind) {
    case StepKind::wait:
        return stepFrame < step.frames ? Outcome::stay : Outcome::next;
    // A step that makes input keeps the frame its events are read in, so
    // that the step after it finds what they did.
    case StepKind::keyDown:
    case StepKind::keyUp:
        if (stepFrame == 0)
            script_events::key(window, scancode(step.text), step.kind == StepKind::keyDown);
        return stepFrame == 0 ? Outcome::stay : Outcome::next;
    case StepKind::press:
        if (stepFrame < 2)
            script_events::key(window, scancode(step.text), stepFrame == 0);
        return stepFrame < 2 ? Outcome::stay : Outcome::next;
    case StepKind::type:
        if (stepFrame == 0)
            script_events::text(window, step.text);
        return stepFrame == 0 ? Outcome::stay : Outcome::next;
    case StepKind::point:
        if (stepFrame == 0)
            driver.pointAt(step.x, step.y);
        return stepFrame == 0 ? Outcome::stay : Outcome::next;
    case StepKind::click:
    case StepKind::rightClick:
        return clickAt(step, window, driver, step.x, step.y,
                       step.kind == StepKind::click ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
    case StepKind::clickText:
    case StepKind::waitText:
        return clickText(step, window, game, driver);
    case StepKind::turn:
        if (stepFrame == 0)
            script_events::motion(window, step.x, step.y);
        return stepFrame == 0 ? Outcome::stay : Outcome::next;
    case StepKind::walk:
        lookLevel(window, game);
        return walk(step, window, game, double(step.x) + 0.5, double(step.y) + 0.5, double(step.within), true);
    case StepKind::walkBy:
        lookLevel(window, game);
        if (stepFrame == 0) {
            std::lock_guard guard(game.world->mainMutex());
            const Creature* player = game.world->localPlayer;
            walkFrom = player ? std::make_pair(double(player->entity.position.x >> 16),
                                               double(player->entity.position.y >> 16))
                              : std::make_pair(0.0, 0.0);
        }
        return walk(step, window, game, walkFrom.first + double(step.x) + 0.5, walkFrom.second + double(step.y) + 0.5,
                    double(step.within), true);
    case StepKind::walkTo:
        lookLevel(window, game);
        return walkToPlace(step, window, game);
    case StepKind::approach:
        return approach(step, window, game);
    case StepKind::fight:
        return fight(step, window, game);
    case StepKind::loot:
        return loot(step, window, game);
    case StepKind::clickCell:
    case StepKind::clickTab:
        return clickCellOrTab(step, window, game, driver);
    case StepKind::holdCraft:
        return holdCraft(step, window, game, driver);
    case StepKind::clickFlight:
        return clickFlight(step, window, game, driver);
    case StepKind::waitArrival:
        return waitArrival(step, game);
    case StepKind::wade:
        return wade(step, window, game);
    case StepKind::waitSpeech:
        if (shownSpeech(game))
            return Outcome::next;
        if (stepFrame < step.frames)
            return Outcome::stay;
        gaveUp(step, "no speech showed");
        return Outcome::next;
    case StepKind::waitWorld:
        if (game.isNeighbourhoodMeshed())
            return Outcome::next;
        if (stepFrame < step.frames)
            return Outcome::stay;
        gaveUp(step, "the land round the player was not made");
        return Outcome::next;
    case StepKind::screenshot:
        // The picture is of this frame: what follows waits for the next.
        if (stepFrame == 0) {
            screenshot = step.text;
            return Outcome::stay;
        }
        return Outcome::next;
    case StepKind::pointMarker:
        return pointMarker(step, game, driver);
    case StepKind::report:
        report(step.text, game);
        return Outcome::next;
    case StepKind::quit:
        if (stepFrame == 0)
            script_events::close(window);
        return stepFrame == 0 ? Outcome::stay : Outcome::next;
    case StepKind::repeat:
        return Outcome::next;
    }
    return Outcome::next;
}

// Waits for the text to show; click-text then clicks its middle once it
// stood still.
ScriptRunner::Outcome ScriptRunner::clickText(const ScriptStep& step, SDL_Window* window, Game& game,
                                              InputDriver& driver)
{
    if (!foundText) {
        // A screen that has just opened may still be moving into place:
        // the text is clicked once it was seen at the same point twice.
        const std::optional<std::pair<int32_t, int32_t>> seen = shownTextMiddle(game, step.text);
        const bool settled = seen && (step.kind == StepKind::waitText || seen == sightedText);
        if (seen)
            sightedText = seen;
        if (!settled) {
            if (stepFrame < step.frames)
                return Outcome::stay;
            gaveUp(step, "\"" + step.text + "\" did not show");
            return Outcome::next;
        }
        foundText = seen;
        if (step.kind == StepKind::waitText)
            return Outcome::next;
        stepFrame = 0;
    }
    return clickAt(step, window, driver, foundText->first, foundText->second, SDL_BUTTON_LEFT);
}

// Walks to the nearest cell of a place of the named kind.
ScriptRunner::Outcome ScriptRunner::walkToPlace(const ScriptStep& step, SDL_Window* window, Game& game)
{
    if (stepFrame == 0) {
        const std::optional<std::pair<double, double>> at = playerSpot(game);
        if (!at) {
            gaveUp(step, "there is no player to walk");
            return Outcome::next;
        }
        const std::optional<GridPoint> cell = nearestPlaceCell(*game.world, at->first, at->second, step.text);
        if (!cell) {
            gaveUp(step, "no " + step.text + " within 1024 blocks");
            return Outcome::next;
        }
        walkFrom = {double(cell->x) * 16.0 + 8.0, double(cell->y) * 16.0 + 8.0};
        std::fprintf(out, "report walk-to %s %lld %lld\n", step.text.c_str(), (long long)walkFrom.first,
                     (long long)walkFrom.second);
        std::fflush(out);
    }
    // A house fills its cell: the walk ends by the cell, not at its
    // middle, which lies behind the walls.
    if (const std::optional<std::pair<double, double>> at = playerSpot(game)) {
        const double outX = std::max(std::abs(at->first - walkFrom.first) - 8.0, 0.0);
        const double outY = std::max(std::abs(at->second - walkFrom.second) - 8.0, 0.0);
        if (std::hypot(outX, outY) <= double(step.within)) {
            releaseMovement(window);
            return Outcome::next;
        }
    }
    return walk(step, window, game, walkFrom.first, walkFrom.second, 0.0, true, 8.0 + double(step.within));
}

ScriptRunner::Outcome ScriptRunner::clickCellOrTab(const ScriptStep& step, SDL_Window* window, Game& game,
                                                   InputDriver& driver)
{
    if (stepFrame == 0) {
        const bool cell = step.kind == StepKind::clickCell;
        foundText = cell ? cellMiddle(game, step.text, step.x) : tabMiddle(game, step.text, step.x);
        if (!foundText) {
            gaveUp(step, "the " + step.text + (cell ? " grid does not show cell " : " screen shows no tab ") +
                             std::to_string(step.x));
            return Outcome::next;
        }
    }
    return clickAt(step, window, driver, foundText->first, foundText->second, SDL_BUTTON_LEFT);
}

ScriptRunner::Outcome ScriptRunner::pointMarker(const ScriptStep& step, Game& game, InputDriver& driver)
{
    if (const std::optional<ShownMarker> marker = shownMarker(game)) {
        driver.pointAt(marker->x, marker->y);
        std::fprintf(out, "report marker %d %d\n", marker->blockX, marker->blockY);
        std::fflush(out);
        return Outcome::next;
    }
    if (stepFrame >= step.frames) {
        gaveUp(step, "the map shows no marker");
        return Outcome::next;
    }
    return Outcome::stay;
}

namespace {

// What walking meets in a block of the player's world; a zone not loaded is
// unknown ground. World's lock held while it is used.
BlockPassageAt passageIn(const World& world)
{
    return [&world, lastZx = INT32_MIN, lastZy = INT32_MIN, lastZone = (const Zone*)nullptr](
               int32_t x, int32_t y, int32_t z) mutable {
        const int32_t zx = blockToZone(x), zy = blockToZone(y);
        if (zx != lastZx || zy != lastZy) {
            lastZx = zx;
            lastZy = zy;
            lastZone = world.findZone(zx, zy);
        }
        if (!lastZone)
            return BlockPassage::unknown;
        const Block b = lastZone->getBlock(x, y, z);
        if (b.type == BlockType::water || b.type == BlockType::lava)
            return BlockPassage::liquid;
        if (b.isFilled() || b.hasFlag(BlockFlag::objectBlock))
            return BlockPassage::solid;
        return BlockPassage::open;
    };
}

// The blocks of headroom the player's body needs, and half its width.
int32_t clearanceOf(const Creature& c) { return std::max(2, int32_t(std::ceil(c.bodySize()[2] - 0.05f))); }
double halfWidthOf(const Creature& c) { return std::max(c.bodySize()[0], c.bodySize()[1]) * 0.5; }
double feetOf(const Creature& c) { return fixedToDouble(c.entity.position.z) - c.bodySize()[2] * 0.5; }

// The search keeps to the loaded land round the player; this much of it.
// It holds the world's lock while it runs, so it is kept short: a way
// round most houses and ledges takes a few thousand places.
constexpr int32_t wayRadius = 48;
constexpr int32_t wayCells = 12000;
// Steps of the way looked ahead of for one walked straight to.
constexpr size_t wayLookAhead = 8;

} // namespace

void ScriptRunner::forgetWay()
{
    way.clear();
    wayAt = 0;
    waySearched = wayReaches = searchAgain = noWay = false;
    noWayCount = 0;
}

bool ScriptRunner::searchWay(Game& game, double goalX, double goalY, double within)
{
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    if (!player)
        return false;
    const BlockPassageAt passage = passageIn(*game.world);
    const auto px = int32_t(std::floor(fixedToDouble(player->entity.position.x)));
    const auto py = int32_t(std::floor(fixedToDouble(player->entity.position.y)));
    const std::optional<PathCell> from = standingCell(passage, px, py, feetOf(*player), clearanceOf(*player));
    if (!from)
        return false; // in the air: searched once it lands
    PathLimits limits;
    limits.clearance = clearanceOf(*player);
    limits.radius = wayRadius;
    limits.maxCells = wayCells;
    const FoundPath found = findPath(passage, *from, goalX, goalY, within, limits);
    way = found.cells;
    wayAt = 0;
    wayReaches = found.reachesGoal;
    waySearched = true;
    wayGoalX = goalX;
    wayGoalY = goalY;
    wayFrame = stepFrame;
    // Nothing nearer on foot, three times over (the land round may still be
    // coming in): there is no way.
    noWayCount = way.empty() && !found.reachesGoal ? noWayCount + 1 : 0;
    noWay = noWayCount >= 3;
    return true;
}

namespace {

std::string walkGoalText(double goalX, double goalY, double x, double y)
{
    return std::to_string(int64_t(std::floor(goalX))) + " " + std::to_string(int64_t(std::floor(goalY))) +
           " stopped at " + std::to_string(int64_t(std::floor(x))) + " " + std::to_string(int64_t(std::floor(y)));
}

std::pair<double, double> middleOf(const PathCell& c) { return std::make_pair(c.x + 0.5, c.y + 0.5); }

} // namespace

ScriptRunner::Outcome ScriptRunner::walk(const ScriptStep& step, SDL_Window* window, Game& game, double goalX,
                                         double goalY, double within, bool endOnArrival, double searchWithin)
{
    double x = 0, y = 0, aimed = 0, shown = 0;
    int32_t speed = 0;
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        if (!player) {
            if (stepFrame < step.frames)
                return Outcome::stay;
            gaveUp(step, "there is no player to walk");
            return Outcome::next;
        }
        x = fixedToDouble(player->entity.position.x);
        y = fixedToDouble(player->entity.position.y);
        const ZoneObject* hovered =
            game.hoveredObject.index >= 0 ? game.world->getZoneObject(game.hoveredObject) : nullptr;
        closedDoorAhead = hovered && isClosedDoor(*hovered);
        aimed = game.cameraTargetAngles[2];
        shown = game.cameraAngles[2];
        speed = game.options.cameraSpeed;
    }
    openDoorAhead(window);
    const Steer steer = steerTowards(x, y, goalX, goalY, aimed, shown, within, speed);
    // A walk to a fixed goal that crossed it since the last frame has got
    // there, though it stands past it now.
    const std::optional<std::pair<double, double>> before = walkedFrom;
    const bool crossed = endOnArrival && before && passedWithin(before->first, before->second, x, y, goalX, goalY, within);
    walkedFrom = std::make_pair(x, y);
    if (crossed && !steer.arrived) {
        releaseMovement(window);
        return Outcome::next;
    }
    if (steer.arrived) {
        releaseMovement(window);
        if (endOnArrival)
            return Outcome::next;
        // Standing there, still facing the goal.
        const Steer face = steerTowards(x, y, goalX, goalY, aimed, shown, 0.0, speed);
        if (face.turnPixels != 0)
            script_events::motion(window, face.turnPixels, 0);
        return Outcome::stay;
    }
    if (stepFrame >= step.frames) {
        gaveUp(step, "walk to " + walkGoalText(goalX, goalY, x, y));
        return Outcome::next;
    }
    if (!keepToWay(game, goalX, goalY, x, y, before, searchWithin >= 0.0 ? searchWithin : within)) {
        releaseMovement(window);
        if (endOnArrival) {
            gaveUp(step, "no way on foot to " + walkGoalText(goalX, goalY, x, y));
            return Outcome::next;
        }
        return Outcome::stay;
    }
    const auto [targetX, targetY] = wayTarget(game, x, y, goalX, goalY);
    const Steer toward = steerTowards(x, y, targetX, targetY, aimed, shown, 0.0, speed);
    if (toward.turnPixels != 0)
        script_events::motion(window, toward.turnPixels, 0);
    pressWalkKeys(window, x, y, before, targetX, targetY, toward.forward);
    unstick(window, x, y);
    return Outcome::stay;
}

// A walk that swims looks ahead: in water the forward key swims where the
// camera looks, and a camera left tilted down onto a character would dive
// until the player drowned. On land the tilt is left as it was, as the
// steps after a walk aim with it.
void ScriptRunner::lookLevel(SDL_Window* window, Game& game)
{
    double pitch = 0;
    int32_t speed = 0;
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        // An open window takes the mouse's motion for its pointer.
        if (!player || !(player->entity.physicsFlags & movement::physics::inWater) || game.isAnyWindowOpen())
            return;
        pitch = game.cameraTargetAngles[0];
        speed = game.options.cameraSpeed;
    }
    if (const int32_t tilt = pitchPixelsTowards(1.0, 0.0, 0.0, pitch, speed); tilt != 0)
        script_events::motion(window, 0, tilt);
}

// A closed door in front, under the crosshair, is opened as a player opens
// it: the way found goes on through its doorway.
void ScriptRunner::openDoorAhead(SDL_Window* window)
{
    if (doorOpenedAt >= 0 && stepFrame > doorOpenedAt) {
        script_events::key(window, SDL_SCANCODE_E, false);
        useHeld = false;
        doorOpenedAt = -1;
    } else if (closedDoorAhead && !useHeld && stepFrame % 10 == 0) {
        script_events::key(window, SDL_SCANCODE_E, true);
        useHeld = true;
        doorOpenedAt = stepFrame;
    }
}

// The way there: searched again when the goal moved, the player strayed from
// it, got stuck, or came to the end of a way that stopped short. False when
// there is no way on foot.
bool ScriptRunner::keepToWay(Game& game, double goalX, double goalY, double x, double y,
                             const std::optional<std::pair<double, double>>& before, double searchWithin)
{
    auto apart = [&](const PathCell& c) { return std::hypot(c.x + 0.5 - x, c.y + 0.5 - y); };
    const size_t ahead = std::min(way.size(), wayAt + wayLookAhead + 2);
    for (size_t i = wayAt; i < ahead; ++i) {
        const auto [cx, cy] = middleOf(way[i]);
        if (apart(way[i]) < 0.7 || (before && passedWithin(before->first, before->second, x, y, cx, cy, 0.5)))
            wayAt = i + 1;
    }
    bool strayed = wayAt < way.size();
    for (size_t i = wayAt; i < ahead; ++i)
        strayed = strayed && apart(way[i]) > 3.0;
    const int32_t sinceSearch = stepFrame - wayFrame;
    const bool goalMoved = std::hypot(goalX - wayGoalX, goalY - wayGoalY) > 1.5;
    const bool wayEnded = waySearched && wayAt >= way.size();
    if (!waySearched || ((searchAgain || strayed || goalMoved || (wayEnded && !wayReaches)) && sinceSearch >= 10) ||
        sinceSearch >= 150) {
        if (searchWay(game, goalX, goalY, searchWithin))
            searchAgain = false;
        if (noWay)
            return false;
    }
    return true;
}

// Towards the farthest cell of the way ahead that is walked to in a straight
// line, else the next, else the goal itself.
std::pair<double, double> ScriptRunner::wayTarget(Game& game, double x, double y, double goalX, double goalY)
{
    if (wayAt >= way.size())
        return {goalX, goalY};
    std::pair<double, double> target = middleOf(way[wayAt]);
    std::lock_guard guard(game.world->mainMutex());
    if (const Creature* player = game.world->localPlayer) {
        const BlockPassageAt passage = passageIn(*game.world);
        const size_t last = std::min(way.size(), wayAt + wayLookAhead) - 1;
        for (size_t i = last; i > wayAt; --i) {
            bool level = true;
            for (size_t k = wayAt; k <= i; ++k)
                level = level && way[k].z == way[i].z;
            if (level && isStraightWalk(passage, x, y, way[i], halfWidthOf(*player), clearanceOf(*player))) {
                target = middleOf(way[i]);
                break;
            }
        }
    }
    return target;
}

void ScriptRunner::pressWalkKeys(SDL_Window* window, double x, double y,
                                 const std::optional<std::pair<double, double>>& before, double targetX,
                                 double targetY, bool forward)
{
    // At a low frame rate a frame's walk is blocks long: nearer the target
    // than that, the key is held every other frame only, so that the walk
    // does not run far past a corner of the way into what lies beyond.
    const double lastStep = before ? std::hypot(x - before->first, y - before->second) : 0.0;
    // Frames so long that a run covers most of a block each are walked
    // through (the walk key held), so that the turns of the way are kept and
    // a run does not carry the player over an edge beside it.
    const bool walkSlowly = lastStep > 0.8 || (walkKeyHeld && lastStep > 0.3);
    if (walkSlowly != walkKeyHeld) {
        script_events::key(window, SDL_SCANCODE_LCTRL, walkSlowly);
        walkKeyHeld = walkSlowly;
    }
    const bool slowly = std::hypot(targetX - x, targetY - y) < lastStep && stepFrame % 2 == 1;
    const bool hold = forward && !slowly;
    if (hold != forwardHeld) {
        script_events::key(window, SDL_SCANCODE_W, hold);
        forwardHeld = hold;
    }
}

// Not getting on while walking: the way is searched again, with a jump, and
// after a few of them a step to the side as well.
void ScriptRunner::unstick(SDL_Window* window, double x, double y)
{
    if (stepFrame == jumpUpAt) {
        script_events::key(window, SDL_SCANCODE_SPACE, false);
        jumpUpAt = -1;
    }
    if (stepFrame == strafeUntil) {
        script_events::key(window, SDL_SCANCODE_D, false);
        strafeUntil = -1;
    }
    if (!forwardHeld || stepFrame - checkFrame >= 30 || stepFrame == 0) {
        const bool stuck = forwardHeld && stepFrame != 0 && std::hypot(x - checkX, y - checkY) < 1.0;
        checkX = x;
        checkY = y;
        checkFrame = stepFrame;
        if (stuck && jumpUpAt < 0) {
            searchAgain = true;
            script_events::key(window, SDL_SCANCODE_SPACE, true);
            jumpUpAt = stepFrame + 4;
            if (++stuckCount % 3 == 0 && strafeUntil < 0) {
                script_events::key(window, SDL_SCANCODE_D, true);
                strafeUntil = stepFrame + 25;
            }
        }
    }
}

namespace {

constexpr int32_t flightMasterOccupation = 154;

bool isVendor(const Creature& c) { return vendor_occupation::opensVendorScreen(c.entity.classId); }

// Whether the creature is one of those a step asks for: character, vendor,
// armor-vendor or hostile.
bool isWanted(const Creature& c, const Creature& player, const std::string& whom)
{
    if (whom == "hostile")
        return c.isHostileTo(player);
    if (c.entity.kind != creature_kind::kCharacter)
        return false;
    if (whom == "armor-vendor")
        return c.entity.classId == vendor_occupation::kArmor;
    if (whom == "item-vendor")
        return c.entity.classId == vendor_occupation::kGeneral;
    if (whom == "flight-master")
        return c.entity.classId == flightMasterOccupation;
    return (whom == "vendor") == isVendor(c);
}

// Whether a straight line from the player's eyes reaches the creature's
// body: one it can walk straight up to, as a player picks the one it sees.
// World's lock held.
bool inSight(const World& world, const Creature& player, const Creature& c)
{
    WorldPosition eye = player.entity.position, body = c.entity.position;
    eye.z += 3 * fixedOne / 2;
    body.z += fixedOne;
    return world.isLineClear(eye, body, false, 256.0f);
}

// The nearest creature of the kind asked for within 96 blocks that the
// player sees, else the nearest one hidden; 0 none. Of hostile ones, those
// of the lowest level come first, as a player picks the fight it can win.
// World's lock held.
int64_t nearestCreature(const World& world, const Creature& player, const std::string& whom,
                        const std::vector<int64_t>& passedOver = {})
{
    int64_t nearest = 0;
    double best = 0;
    bool bestSeen = false;
    int32_t bestLevel = 0;
    for (const auto& creature : world.creatures) {
        const Creature& c = *creature;
        if (&c == &player || c.entity.health <= 0.0f ||
            std::find(passedOver.begin(), passedOver.end(), c.id) != passedOver.end())
            continue;
        if (!isWanted(c, player, whom))
            continue;
        const double d = std::hypot(double(c.entity.position.x - player.entity.position.x),
                                    double(c.entity.position.y - player.entity.position.y)) /
                         blockUnit;
        if (d >= 96.0)
            continue;
        const bool seen = inSight(world, player, c);
        const int32_t level = whom == "hostile" ? c.entity.level : 0;
        if (!nearest || level < bestLevel ||
            (level == bestLevel && ((seen && !bestSeen) || (seen == bestSeen && d < best)))) {
            best = d;
            bestSeen = seen;
            bestLevel = level;
            nearest = c.id;
        }
    }
    return nearest;
}

} // namespace

// The chosen one is left for the next nearest.
void ScriptRunner::passOver()
{
    passedOver.push_back(foe);
    foe = 0;
    nearFrames = 0;
    forgetWay();
}

// Chooses whom to walk up to, and where it stands as the player and the
// camera see it.
ScriptRunner::Approached ScriptRunner::lookAtChosen(const ScriptStep& step, Game& game)
{
    Approached a;
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    // The world's creatures come in from the host a few at a time: until
    // the one chosen is in sight, a nearer or visible newcomer may take
    // its place, once a second or so.
    const bool known = foe && game.world->creaturesById.count(foe);
    if (player && (!known || (!foeSeen && stepFrame % 15 == 0))) {
        std::vector<int64_t> leftOut = passedOver;
        if (step.use)
            leftOut.insert(leftOut.end(), usedCreatures.begin(), usedCreatures.end());
        const int64_t chosen = nearestCreature(*game.world, *player, step.text, leftOut);
        if (chosen != foe) {
            forgetWay();
            nearFrames = 0;
        }
        foe = chosen;
        foeSeen = false;
    }
    if (!player || !foe)
        return a;
    const Creature& c = *game.world->creaturesById.at(foe);
    a.goalX = fixedToDouble(c.entity.position.x);
    a.goalY = fixedToDouble(c.entity.position.y);
    a.distance = std::hypot(a.goalX - fixedToDouble(player->entity.position.x),
                            a.goalY - fixedToDouble(player->entity.position.y),
                            fixedToDouble(c.entity.position.z - player->entity.position.z));
    a.hovered = game.hoveredCreatureId == foe;
    a.seen = inSight(*game.world, *player, c);
    foeSeen = foeSeen || a.seen;
    // Near it, the crosshair may pass over its head or rest on the table
    // between: the camera is tilted onto its middle, as a player looks down
    // at one standing lower.
    const WorldPosition& eye = game.cameraPosition;
    a.tiltPixels = pitchPixelsTowards(
        fixedToDouble(c.entity.position.x - eye.x), fixedToDouble(c.entity.position.y - eye.y),
        fixedToDouble(c.entity.position.z - eye.z) + 0.5 * double(c.bodySize()[2]),
        game.cameraTargetAngles[0], game.options.cameraSpeed);
    return a;
}

// After a use: what it says shows, or the window it keeps (a vendor's).
std::optional<ScriptRunner::Outcome> ScriptRunner::answerToUse(const ScriptStep& step, SDL_Window* window, Game& game)
{
    const std::optional<ShownSpeech> speech = shownSpeech(game);
    const DialogueBox& box = game.overlays.dialogue;
    const bool spoke = (speech && speech->speakerId == foe) || showsPage(box.pages, box.pageIndex);
    const bool windowOpen = game.isAnyWindowOpen();
    // A character that keeps a window rather than speaking (one that shows
    // the map) is not the one to talk to: the next nearest is walked up to.
    // The window keeps the mouse from turning the camera; a step forward
    // closes it, as a player's walking away would.
    if (windowOpen && !spoke && step.text == "character") {
        if (!forwardHeld)
            script_events::key(window, SDL_SCANCODE_W, true);
        forwardHeld = true;
        passOver();
        usedAt = -1;
        return Outcome::stay;
    }
    if (spoke || (windowOpen && step.text != "character")) {
        std::fprintf(out, "report used %s %lld\n", step.text.c_str(), (long long)foe);
        usedCreatures.push_back(foe);
        std::fflush(out);
        return Outcome::next;
    }
    return std::nullopt;
}

// Face to face: reported, and for a use step the use key pressed every few
// frames until it answers.
ScriptRunner::Outcome ScriptRunner::useFaceToFace(const ScriptStep& step, SDL_Window* window)
{
    if (!step.use) {
        std::fprintf(out, "report approached %s %lld\n", step.text.c_str(), (long long)foe);
        std::fflush(out);
        return Outcome::next;
    }
    releaseMovement(window);
    if (usedAt >= 0 && stepFrame - usedAt < 6)
        return Outcome::stay;
    if (usedAt < 0) {
        std::fprintf(out, "report approached %s %lld\n", step.text.c_str(), (long long)foe);
        std::fflush(out);
        unansweredUses = 0;
    }
    // One that twenty presses get no answer from is left for the next
    // nearest, as a player would turn to another.
    if (++unansweredUses > 20) {
        passOver();
        usedAt = -1;
        return Outcome::stay;
    }
    script_events::key(window, SDL_SCANCODE_E, true);
    useHeld = true;
    usedAt = stepFrame;
    return Outcome::stay;
}

ScriptRunner::Outcome ScriptRunner::approach(const ScriptStep& step, SDL_Window* window, Game& game)
{
    const Approached a = lookAtChosen(step, game);
    if (step.use && usedAt >= 0 && foe)
        if (const std::optional<Outcome> answered = answerToUse(step, window, game))
            return *answered;
    if (useHeld && stepFrame > usedAt) {
        script_events::key(window, SDL_SCANCODE_E, false);
        useHeld = false;
    }
    // Near enough to talk to, with nothing between: a creature behind a
    // wall may be the one the crosshair falls back on, but it cannot hear.
    if (a.hovered && a.seen && a.distance < 4.0)
        return useFaceToFace(step, window);
    if (stepFrame >= step.frames) {
        gaveUp(step, foe ? "the " + step.text + " was not reached" : "no " + step.text + " near");
        return Outcome::next;
    }
    if (!foe)
        return Outcome::stay;
    // One stood by for a few seconds that the crosshair cannot be put on (a
    // shopkeeper behind the counter, one round a corner) is left for the
    // next nearest, as a player would turn to another.
    nearFrames = a.distance < 4.0 ? nearFrames + 1 : 0;
    if (nearFrames > 150) {
        releaseMovement(window);
        passOver();
        return Outcome::stay;
    }
    // Up to it, then only turning until the crosshair is on it. One that no
    // way on foot leads to is left for the next nearest.
    if (a.distance < 4.0 && a.seen && !a.hovered && a.tiltPixels != 0)
        script_events::motion(window, 0, a.tiltPixels);
    walk(step, window, game, a.goalX, a.goalY, 2.0, false);
    if (noWay)
        passOver();
    return Outcome::stay;
}

ScriptRunner::Outcome ScriptRunner::fight(const ScriptStep& step, SDL_Window* window, Game& game)
{
    double foeX = 0, foeY = 0, distance = 0;
    bool foeGone = false;
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        if (!player) {
            gaveUp(step, "there is no player to fight");
            return Outcome::next;
        }
        if (player->entity.health <= 0.0f) {
            releaseMovement(window);
            if (attackHeld)
                script_events::button(window, SDL_BUTTON_LEFT, false, 0, 0);
            attackHeld = false;
            gaveUp(step, "the player died");
            return Outcome::next;
        }
        if (foe) {
            // A creature that leaves the player's world unhurt, far from its
            // blows, went out of sight: it was not beaten, and another is
            // looked for.
            const auto found = game.world->creaturesById.find(foe);
            const bool left = found == game.world->creaturesById.end();
            foeGone = left ? attackHeld : found->second->entity.health <= 0.0f;
            if (left && !foeGone) {
                passedOver.push_back(foe);
                foe = 0;
            }
        }
        if (!foeGone && !foe) {
            foe = nearestCreature(*game.world, *player, "hostile", passedOver);
            forgetWay();
            progressFrame = stepFrame;
            closest = foeHealth = INFINITY;
        }
        if (foe && !foeGone) {
            const Creature* c = game.world->creaturesById.at(foe);
            foeX = fixedToDouble(c->entity.position.x);
            foeY = fixedToDouble(c->entity.position.y);
            distance = std::hypot(foeX - fixedToDouble(player->entity.position.x),
                                  foeY - fixedToDouble(player->entity.position.y));
            // Getting nearer or hurting it is getting on; a foe on a ledge
            // or across water may allow neither, and another is chosen.
            if (distance < closest - 0.5 || c->entity.health < foeHealth) {
                closest = std::min(closest, distance);
                foeHealth = c->entity.health;
                progressFrame = stepFrame;
            } else if (stepFrame - progressFrame > 150) {
                passedOver.push_back(foe);
                foe = 0;
            }
        }
    }
    if (!foe && attackHeld) {
        script_events::button(window, SDL_BUTTON_LEFT, false, 0, 0);
        attackHeld = false;
    }
    if (foeGone) {
        std::fprintf(out, "report fight won %lld\n", (long long)foe);
        std::fflush(out);
        return Outcome::next;
    }
    if (stepFrame >= step.frames) {
        gaveUp(step, foe ? "the fight was not won" : "no creature to fight");
        return Outcome::next;
    }
    if (!foe)
        return Outcome::stay;
    // Closer than 2.5 blocks the player stands and strikes, still facing it.
    walk(step, window, game, foeX, foeY, 2.5, false);
    if (noWay)
        passOver();
    const bool strike = distance < 3.0;
    if (strike != attackHeld) {
        script_events::button(window, SDL_BUTTON_LEFT, strike, 0, 0);
        attackHeld = strike;
    }
    return Outcome::stay;
}

// The nearest item within 16 blocks the player may pick up and has not
// passed over, as the player and the camera see it, and what the Use
// button offers; or what was picked up since the step began.
ScriptRunner::LootInSight ScriptRunner::lookAtLoot(Game& game)
{
    LootInSight l;
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    if (!player)
        return l;
    l.player = true;
    const int64_t now = carried(*player);
    if (stepFrame == 0)
        carriedAtStart = now;
    l.looted = now - carriedAtStart;
    if (l.looted > 0)
        return l;
    const WorldPosition& me = player->entity.position;
    const double px = fixedToDouble(me.x), py = fixedToDouble(me.y);
    l.distance = 16.0;
    const auto zx = int32_t(std::floor(px / 64.0)), zy = int32_t(std::floor(py / 64.0));
    for (int32_t x = zx - 1; x <= zx + 1; ++x)
        for (int32_t y = zy - 1; y <= zy + 1; ++y) {
            const Zone* zone = game.world->findZone(x, y);
            if (!zone)
                continue;
            for (const GroundItem& ground : zone->groundItems) {
                const std::array<int64_t, 3> at{ground.position.x, ground.position.y, ground.position.z};
                if (!game.world->isGroundItemAvailable(ground) || !player->canCarryMore(ground.item) ||
                    (ground.ownerKey != 0 && ground.ownerKey != player->accountId()) ||
                    std::find(lootPassedOver.begin(), lootPassedOver.end(), at) != lootPassedOver.end())
                    continue;
                const double gx = fixedToDouble(at[0]), gy = fixedToDouble(at[1]);
                const double d = std::hypot(gx - px, gy - py);
                if (d < l.distance) {
                    l.distance = d;
                    l.goalX = gx;
                    l.goalY = gy;
                    l.at = at;
                    l.found = true;
                }
            }
        }
    l.playerX = px;
    l.playerY = py;
    l.offer = game.useButtonInfo;
    if (!l.found)
        return l;
    // A player looks down at what it picks up: the crosshair on the item
    // makes it the one the Use button offers, before a character or a
    // thing beside it.
    const WorldPosition& eye = game.cameraPosition;
    l.tiltPixels = pitchPixelsTowards(fixedToDouble(l.at[0] - eye.x), fixedToDouble(l.at[1] - eye.y),
                                      fixedToDouble(l.at[2] - eye.z) + 0.25, game.cameraTargetAngles[0],
                                      game.options.cameraSpeed);
    return l;
}

ScriptRunner::Outcome ScriptRunner::loot(const ScriptStep& step, SDL_Window* window, Game& game)
{
    const LootInSight l = lookAtLoot(game);
    if (!l.player) {
        gaveUp(step, "there is no player to pick up loot");
        return Outcome::next;
    }
    if (l.looted > 0) {
        std::fprintf(out, "report looted %lld\n", (long long)l.looted);
        std::fflush(out);
        return Outcome::next;
    }
    if (stepFrame >= step.frames) {
        const std::string story = "at " + walkGoalText(l.goalX, l.goalY, l.playerX, l.playerY) +
                                  ", the Use button offering \"" + quoral::utf8FromUtf16(l.offer) + "\", " +
                                  std::to_string(lootPassedOver.size()) + " passed over";
        gaveUp(step, l.found ? "the loot was not picked up (" + story + ")" : "no loot near");
        return Outcome::next;
    }
    if (!l.found)
        return Outcome::stay; // what a death leaves may still be falling
    // One stood by for a few seconds that the use key does not get, or that
    // no way on foot leads to, is left for the next nearest, as a player
    // would turn to another.
    nearFrames = l.distance < 1.8 ? nearFrames + 1 : 0;
    if (nearFrames > 150) {
        passOverLoot(window, l);
        return Outcome::stay;
    }
    if (l.distance < 3.0 && l.tiltPixels != 0)
        script_events::motion(window, 0, l.tiltPixels);
    walk(step, window, game, l.goalX, l.goalY, 0.8, false);
    if (noWay) {
        passOverLoot(window, l);
        return Outcome::stay;
    }
    // By it, with the Use button offering it, the use key is pressed again
    // and again, as a player would.
    if (l.distance < 1.8 && l.offer == u"Pick up" && stepFrame % 6 == 0 && !useHeld) {
        script_events::key(window, SDL_SCANCODE_E, true);
        useHeld = true;
    } else if (useHeld && stepFrame % 6 == 2) {
        script_events::key(window, SDL_SCANCODE_E, false);
        useHeld = false;
    }
    return Outcome::stay;
}

void ScriptRunner::passOverLoot(SDL_Window* window, const LootInSight& l)
{
    lootPassedOver.push_back(l.at);
    nearFrames = 0;
    forgetWay();
    releaseMovement(window);
}

namespace {

// Each saved world's row of the world list as name:model, the model its
// voxel sizes XxYxZ and its triangles, or "none".
std::string worldRowsLine(const Interface& ui)
{
    std::string line;
    for (quoral::Node* row : ui.worldRows) {
        const auto* widget = row ? dynamic_cast<const WorldPreviewWidget*>(row->widget) : nullptr;
        if (!widget || !widget->world)
            continue;
        line += " " + widget->world->name + ":";
        const Sprite* model = widget->world->thumbnail.get();
        line += model ? std::to_string(model->getSizeX()) + "x" + std::to_string(model->getSizeY()) + "x" +
                            std::to_string(model->getSizeZ()) + "/" + std::to_string(model->getTriangleCount())
                      : std::string("none");
    }
    return line;
}

} // namespace

void ScriptRunner::report(const std::string& what, Game& game)
{
    std::string line = "report " + what;
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    if (what == "position" && player) {
        const WorldPosition& p = player->entity.position;
        line += " " + std::to_string(p.x >> 16) + " " + std::to_string(p.y >> 16) + " " + std::to_string(p.z >> 16);
    } else if (what == "coins" && player) {
        line += " " + std::to_string(player->inventory.money);
    } else if (what == "inventory" && player) {
        // Every stack as type:subtype:modifier×count, in a fixed order, so
        // two reports of one inventory read the same.
        std::vector<std::string> stacks;
        for (const ItemBag& bag : player->inventory.bags)
            for (const ItemStack& stack : bag)
                if (stack.count > 0 && stack.item.type != 0)
                    stacks.push_back(std::to_string(stack.item.type) + ":" + std::to_string(stack.item.subtype) +
                                     ":" + std::to_string(stack.item.modifier) + "x" + std::to_string(stack.count));
        std::sort(stacks.begin(), stacks.end());
        line += " " + std::to_string(stacks.size());
        for (const std::string& stack : stacks)
            line += " " + stack;
    } else if (what == "speech") {
        const std::optional<ShownSpeech> shown = shownSpeech(game);
        line += shown ? " shown " + std::to_string(shown->speakerId) + " " + std::to_string(shown->pages)
                      : std::string(" none");
    } else if (what == "windows") {
        line += game.isAnyWindowOpen() ? " open" : " closed";
    } else if (what == "worlds") {
        line += worldRowsLine(game.interface);
    } else if (what == "action" && player) {
        line += " " + std::to_string(player->entity.action);
    } else if (what == "hud") {
        line += isShown(game.interface.barGroup) ? " shown" : " hidden";
    } else if (what == "map-hover" && game.worldMap) {
        const WorldPosition& at = game.worldMap->pickedPosition;
        line += " " + std::to_string(at.x >> 16) + " " + std::to_string(at.y >> 16);
    } else if (what == "creatures" && player) {
        int32_t hostile = 0, near = 0;
        for (const auto& creature : game.world->creatures) {
            if (creature.get() == player)
                continue;
            const double d = std::hypot(double(creature->entity.position.x - player->entity.position.x),
                                        double(creature->entity.position.y - player->entity.position.y)) /
                             blockUnit;
            if (d > 64.0)
                continue;
            ++near;
            hostile += creature->isHostileTo(*player);
        }
        line += " " + std::to_string(near) + " hostile " + std::to_string(hostile);
    } else if (what == "foes" && player) {
        // Each hostile creature within 64 blocks, nearest first, as
        // race:level:health/most:distance, so a fight's odds can be read.
        std::vector<std::pair<double, std::string>> foes;
        for (const auto& creature : game.world->creatures) {
            const Creature& c = *creature;
            if (&c == player || !c.isHostileTo(*player))
                continue;
            const double d = std::hypot(double(c.entity.position.x - player->entity.position.x),
                                        double(c.entity.position.y - player->entity.position.y)) /
                             blockUnit;
            if (d <= 64.0)
                foes.emplace_back(d, std::to_string(c.entity.race) + ":" + std::to_string(c.entity.level) + ":" +
                                         std::to_string(std::lround(c.entity.health)) + "/" +
                                         std::to_string(std::lround(c.maxHitPoints())) + ":" +
                                         std::to_string(std::lround(d)));
        }
        std::sort(foes.begin(), foes.end());
        line += " " + std::to_string(foes.size()) + " player " + std::to_string(player->entity.level) + ":" +
                std::to_string(std::lround(player->entity.health)) + "/" +
                std::to_string(std::lround(player->maxHitPoints()));
        for (const auto& foe : foes)
            line += " " + foe.second;
    } else if (what == "health" && player) {
        line += " " + std::to_string(std::lround(player->entity.health)) + " " +
                std::to_string(std::lround(player->maxHitPoints()));
    } else if (what == "ring") {
        line += ringAsShown(game);
    } else if (what == "travel") {
        line += travelAsShown(game);
    } else if (what == "recipe") {
        line += recipeAsShown(game);
    } else {
        line += " none";
    }
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

} // namespace zarn
