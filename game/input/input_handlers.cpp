/*
 * Turns keys, characters, mouse moves, wheel steps and sticks into changes of windows, chat,
 * camera, world map and bindings. Much of the state has two homes, the widgets of a built
 * interface and the plain screens record, which answers where a widget is absent; several methods
 * therefore write both. A typed line grows through charInput, while keyDown opens it, passes on
 * editing keys and hands the finished text to runChatLine. The key, stick and mouse handlers take
 * the world's mutex themselves, and helpers such as turnCamera and runChatLine run under it when
 * called from them.
 */
#include "game/game.h"

#include "core/records/creature.h"
#include "interface/screens/creation/voxel_widget.h"
#include "interface/screens/settings/controls_widget.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "interface/menus/front_end.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace zarn {

namespace {

constexpr int32_t keyReturn = 13;
constexpr int32_t keyEscape = 27;
constexpr int32_t keyF1 = 112;

// The limits lie whole steps away from 1: four steps of 1.25 down and five up for the interface,
// three steps of 1.1 either way for the map.
constexpr float guiScaleMin = 0.40959996f;
constexpr float guiScaleMax = 3.0517578f;
constexpr float mapScaleMin = 0.75131476f;
constexpr float mapScaleMax = 1.3310001f;
constexpr uint8_t petItemType = 20;
constexpr size_t petSlot = 10;

// A run of blanks counts as one gap and no empty word is returned: "  /sit  now" gives "/sit" and
// "now". A blank line gives an empty list.
std::vector<std::u16string> words(const std::u16string& line)
{
    std::vector<std::u16string> out;
    size_t i = 0;
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !space(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

void stickWithDeadZone(quoral::Vector2f& stick, float x, float y)
{
    if (x * x + y * y < 0.04f)
        x = y = 0;
    stick = {x, y};
}

} // namespace

bool Game::isAnyWindowOpen() const
{
    // A built interface is the one answer; the record below stands in for
    // it in a game without a scene engine.
    if (interface.sceneEngine())
        return interface.isAnyWindowOpen();
    const InputScreens& s = screens;
    // The help screen is not in this list, so showing it does not count as an open window here.
    return interface.worldMapOpen || interface.menuBarOpen || s.inventory.visible || s.crafting.visible ||
           s.vendor.visible || s.controls.visible || s.multiplayer.visible || s.voxel.visible || s.formula.visible ||
           s.enchant.visible || s.system.visible || s.options.visible;
}

// Closes both the built windows and the record, since either may be what isAnyWindowOpen asks.
void Game::closeAllWindows()
{
    interface.closeWindows();
    interface.worldMapOpen = false;
    interface.menuBarOpen = false;
    for (InputScreens::Screen* screen : {&screens.inventory, &screens.vendor, &screens.crafting, &screens.formula,
                                         &screens.multiplayer, &screens.voxel, &screens.enchant, &screens.system,
                                         &screens.options, &screens.controls})
        screen->visible = false;
}

void Game::setActionState(int32_t action, uint8_t pressed)
{
    // Numbers outside the table are dropped, as they would index past the array.
    if (action < 0 || action >= numActions)
        return;
    std::lock_guard guard(world->mainMutex());
    actionStates[size_t(action)] = pressed;
}

void Game::setMoveStick(float x, float y)
{
    std::lock_guard guard(world->mainMutex());
    stickWithDeadZone(moveStick, x, y);
}

void Game::setLookStick(float x, float y)
{
    std::lock_guard guard(world->mainMutex());
    stickWithDeadZone(lookStick, x, y);
}

// The controls screen holds the capture where the interface is built.
bool Game::isCapturingBinding() const
{
    if (const ControlsWidget* controls = interface.controlsWidget)
        return controls->waitingRow >= 0;
    return screens.waitingRow >= 0;
}

// Without the controls widget, the binding goes to the waiting row of the edited set. The row goes
// on waiting until endBindingCapture sets it to -1.
void Game::bindCapturedInput(const ControlBinding& binding)
{
    if (ControlsWidget* controls = interface.controlsWidget) {
        controls->assignBinding(binding);
        return;
    }
    const int32_t row = screens.waitingRow;
    if (row < 0 || row >= numActions)
        return;
    // One input serves one action, so another row that holds it is emptied. This comes before the
    // assignment, which it would otherwise wipe out again.
    for (ControlBinding& other : screens.editedBindings.bindings)
        if (other == binding)
            other = {0, 0};
    screens.editedBindings[row] = binding;
}

void Game::endBindingCapture()
{
    if (ControlsWidget* controls = interface.controlsWidget)
        controls->cancelKeyCapture();
    screens.waitingRow = -1;
    screens.call("controls cancelKeyCapture");
}

void Game::keyUp(int32_t virtualKey)
{
    std::lock_guard guard(world->mainMutex());
    // The code is cut to its low eight bits just as in keyDown, so a press and its release reach
    // the same slot.
    keyStates[size_t(uint8_t(virtualKey))] = 0;
}

// The scale is copied back after the layout, so the options store the value the interface ended up
// with.
void Game::relayoutInterface()
{
    interface.relayout(windowWidth, windowHeight);
    options.guiScale = interface.guiScale;
    options.write();
}

// Works in two stages: the switch handles Escape and the function keys whatever has the focus, and
// then the key may go to the chat line. The mutex is held throughout, also while a finished line
// runs.
void Game::keyDown(int32_t virtualKey)
{
    const int32_t key = uint8_t(virtualKey);
    std::lock_guard guard(world->mainMutex());
    keyStates[size_t(key)] = 1;
    switch (key) {
    case keyEscape:
        interface.menuBarOpen = !interface.menuBarOpen;
        break;
    case keyF1:
        interface.toggleHelp();
        screens.help.visible = !screens.help.visible;
        break;
    case keyF1 + 1:
        // The clamp makes a further press at the limit harmless to the scale; the layout and the
        // options are still redone.
        interface.guiScale = std::max(interface.guiScale / 1.25f, guiScaleMin);
        relayoutInterface();
        break;
    case keyF1 + 2:
        interface.guiScale = std::min(interface.guiScale * 1.25f, guiScaleMax);
        relayoutInterface();
        break;
    case keyF1 + 3:
        // The record changes even without an engine, and the root node follows it where there is
        // one.
        screens.rootVisible = !screens.rootVisible;
        if (engine && engine->root)
            engine->root->setVisible(screens.rootVisible);
        break;
    case keyF1 + 4:
        options.mapScale = std::max(options.mapScale / 1.1f, mapScaleMin);
        options.write();
        break;
    case keyF1 + 5:
        options.mapScale = std::min(options.mapScale * 1.1f, mapScaleMax);
        options.write();
        break;
    default:
        break;
    }
    const bool focus = engine && engine->getFocusWidget();
    // Chat gets no keys while the HUD is hidden, a widget has the focus or a binding is being
    // captured. A Return pressed to be bound therefore does not open the chat line.
    if (isHudHidden() || focus || isCapturingBinding())
        return;
    if (!isChatTyping()) {
        // The Return that opens the line must end here, or the code below would close it again at
        // once.
        if (key == keyReturn)
            setChatTyping(true);
        return;
    }
    ChatWidget* box = interface.chatWidget;
    if (key == keyReturn) {
        // The text is copied first because setChatTyping(false) clears it in both places. An empty
        // line just closes the chat.
        const std::u16string line = box ? box->typedText : screens.chatLine;
        setChatTyping(false);
        if (!line.empty())
            runChatLine(line);
    }
    // The Return that closed the line comes through here as well, by then with the text already
    // empty.
    if (box)
        box->handleEditKey(key);
    screens.call("chat handleEditKey " + std::to_string(key));
}

bool Game::isChatTyping() const
{
    if (const ChatWidget* box = interface.chatWidget)
        return box->typing;
    return screens.chatTyping;
}

// A closed line is empty: the box draws its text whether open or not.
void Game::setChatTyping(bool typing)
{
    screens.chatTyping = typing;
    if (!typing)
        screens.chatLine.clear();
    if (ChatWidget* box = interface.chatWidget) {
        box->typing = typing;
        if (!typing) {
            box->typedText.clear();
            // Caret and selection go back to the start, as their old values could point past the
            // emptied text.
            box->caret = box->selection = 0;
        }
        box->changed = true;
    }
}

// The first word decides, and it must match exactly: "/sit down" sits, while "/Sit" goes out as
// ordinary chat. A recognised command returns before the queues, even if it had no effect.
void Game::runChatLine(const std::u16string& line)
{
    const std::vector<std::u16string> parts = words(line);
    const std::u16string first = parts.empty() ? std::u16string() : parts[0];
    Creature* player = world->localPlayer;
    if (first == u"/check") {
        screens.checkGame = !screens.checkGame;
        if (MultiplayerWidget* multiplayer = interface.multiplayerWidget)
            screens.checkGame = multiplayer->checkGame = !multiplayer->checkGame;
        addChatMessage(u"multiplayerWidget->checkGame = " + std::u16string(screens.checkGame ? u"1" : u"0") +
                                     u"\n",
                                 1.0f, 0.5f, 0.5f);
        return;
    }
    if (first == u"/namepet") {
        if (parts.size() < 2)
            return;
        // The name is a single word of at most 15 UTF-16 units: "/namepet Big Bob" gives "Big".
        const std::u16string& name = parts[1];
        if (name.size() >= 16) {
            addChatMessage(u"Name is too long.\n", 1.0f, 0.5f, 0.5f);
            return;
        }
        if (player && player->entity.equipment[petSlot].type == petItemType)
            player->entity.equipment[petSlot].setName(name);
        return;
    }
    static const std::pair<const char16_t*, uint8_t> gestures[] = {
        {u"/sit", 87}, {u"/wave", 161}, {u"/pet", 162}, {u"/dance", 163}};
    for (const auto& [word, action] : gestures) {
        if (first != word)
            continue;
        // A gesture starts once the current action has run past its duration and does not cut it
        // short. Setting the time to zero starts the new action from its beginning.
        if (player && player->entity.actionTime > float(player->actionDuration())) {
            player->entity.action = action;
            player->entity.actionTime = 0;
        }
        return;
    }
    // Without a local player the message carries sender 0.
    const int64_t sender = player ? player->id : 0;
    chatQueue.push_back({sender, line});
    // Other players hear of it through the client.
    clientChat.push_back({sender, line});
}

void Game::charInput(char16_t unit)
{
    // Control characters and delete are left out, since editing keys reach the line through
    // keyDown. This also keeps the Return that opened the line from being typed into it.
    const bool focus = engine && engine->getFocusWidget();
    if (focus || !isChatTyping() || unit < 0x20 || unit == 0x7f)
        return;
    if (ChatWidget* box = interface.chatWidget)
        box->typeChar(unit);
    else
        screens.chatLine.push_back(unit);
}

// Moves the target angles in degrees. With a camera speed of 100, a move of 10 turns by 5 degrees.
// Pitch stops at 0 and 180; yaw is not wrapped here.
void Game::turnCamera(float horizontal, float vertical)
{
    const double speed = double(options.cameraSpeed) * 0.005;
    const double d = speed * double(vertical);
    double& pitch = cameraTargetAngles[0];
    pitch = std::clamp(options.invertY ? pitch - d : pitch + d, 0.0, 180.0);
    cameraTargetAngles[2] -= speed * double(horizontal);
}

// The arguments mean two things: with no window open they are the distance moved and go straight
// to the camera; otherwise they are the cursor's position, and the movement is its difference from
// the last one.
void Game::mouseMove(float x, float y)
{
    std::lock_guard guard(world->mainMutex());
    if (!isAnyWindowOpen()) {
        turnCamera(x, y);
        return;
    }
    const float dx = x - screens.cursorX, dy = y - screens.cursorY;
    screens.cursorX = x;
    screens.cursorY = y;
    if (engine)
        interface.mouseMove(int32_t(x), int32_t(y));
    // With the pad in use the cursor still moves, but nothing is dragged by it.
    if (padInUse)
        return;
    if (dx != 0 || dy != 0)
        mouseDragged = true;
    const int32_t held = engine ? engine->buttons : screens.buttons;
    if (interface.worldMapOpen && (held & 2)) {
        // A pixel is worth two to the power of the zoom level in blocks, and the movement is
        // turned by the camera's yaw. At level 2, a move of 10 to the right adds 40 to x at yaw 0,
        // and to y at yaw 90. The vertical part is negated because window y grows downwards.
        const double scale = std::ldexp(1.0, mapZoom);
        const double yaw = cameraAngles[2] * M_PI / 180.0;
        const double a = double(dx) * scale, b = -double(dy) * scale;
        mapTarget.x += fixedFromDouble(a * std::cos(yaw) - b * std::sin(yaw));
        mapTarget.y += fixedFromDouble(a * std::sin(yaw) + b * std::cos(yaw));
        mapViewMoved = true;
    }
    if (screens.voxel.visible && (held & 2)) {
        const float speed = float(options.cameraSpeed) * 0.005f;
        screens.voxelAngles[0] -= dy * speed;
        screens.voxelAngles[1] += dx * speed;
        // The widget keeps its own angles, so it gets the same turn as the record.
        if (VoxelWidget* voxel = interface.voxelWidget) {
            voxel->rotationX -= dy * speed;
            voxel->rotationZ += dx * speed;
        }
    }
    const bool overNode = engine && engine->getNodeUnderMouse();
    // A drag over an interface node belongs to that node and leaves the camera alone.
    if ((held & 1) && !overNode)
        turnCamera(dx, dy);
}

// One receiver takes the wheel: the first visible screen in the order listed, then the camera
// distance while the walk action is held, and last the map zoom.
void Game::mouseWheel(int32_t step)
{
    std::lock_guard guard(world->mainMutex());
    const char* way = step < 0 ? " scrollDown" : " scrollUp";
    for (auto [screen, name] : {std::pair{&screens.inventory, "inventory"}, std::pair{&screens.vendor, "vendor"},
                                std::pair{&screens.crafting, "crafting"}, std::pair{&screens.controls, "controls"},
                                std::pair{&screens.multiplayer, "multiplayer"}}) {
        if (!screen->visible)
            continue;
        if (step != 0)
            screens.call(std::string(name) + way);
        deliverScreenCalls();
        return;
    }
    if (actionStates[ButtonWalk]) {
        cameraTargetDistance = std::clamp(cameraTargetDistance - 2.0f * float(step), 0.0f, 50.0f);
        return;
    }
    // A positive step lowers the level, which zooms in. At either end of 0 to 6 nothing more
    // happens.
    const int32_t level = std::clamp(mapZoom - step, 0, 6);
    if (level == mapZoom)
        return;
    const bool zoomingIn = level < mapZoom;
    mapZoom = level;
    // INT_MAX blocks in x marks that no place is picked; the new level is kept, but the map is not
    // moved.
    if (!worldMap || worldMap->pickedPosition.x / fixedOne == INT_MAX)
        return;
    const int64_t vx = worldMap->pickedPosition.x - mapTarget.x;
    const int64_t vy = worldMap->pickedPosition.y - mapTarget.y;
    // Keeps the picked place at the same spot on the screen for one level of zoom. With the target
    // at 100 and the pick at 140, zooming in halves the distance and puts the target at 120;
    // zooming out doubles it and puts it at 60.
    if (zoomingIn) {
        mapTarget.x += vx / 2;
        mapTarget.y += vy / 2;
    } else {
        mapTarget.x -= vx;
        mapTarget.y -= vy;
    }
    // The height is looked up last because it depends on the new x and y.
    mapTarget.z = fixedFromDouble(world->terrainHeight(int32_t(mapTarget.x >> 16), int32_t(mapTarget.y >> 16), 0));
    // The view is set to the target directly, unlike in a map drag, which moves the target alone.
    mapView = mapTarget;
    mapViewMoved = true;
}

} // namespace zarn
