#pragma once
// A game on a headless scene engine, so that its interface and every screen
// are built from the installed scene files, in a fresh working folder.
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct ScreenRig {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;
    std::string output;

    explicit ScreenRig(zarn::Options options = {},
                       zarn::DisplayModeList modes = zarn::DisplayModeList{{1280, 720, {60}}})
    {
        output = rig.startOnEngine(*engine, options, std::move(modes));
    }
    ~ScreenRig()
    {
        rig.game.reset();
        engine.reset();
    }
    zarn::Game& game() { return *rig.game; }
    zarn::Interface& ui() { return rig.game->interface; }
};

// Fires the handler bound to the event on the button's node (or the first
// widget below it).
inline void pressButton(quoral::Node* node, int32_t code)
{
    ASSERT_NE(node, nullptr);
    quoral::Widget* widget = node->widget;
    for (size_t i = 0; !widget && i < node->children.size(); ++i)
        widget = node->children[i]->widget;
    ASSERT_NE(widget, nullptr);
    quoral::Widget::Connection* connection = widget->connectionFor(code);
    ASSERT_NE(connection, nullptr);
    connection->invoke();
}

// A screen without a game on a node of its own under the engine's root; the
// engine owns it.
template <class Screen, class... Rest>
Screen* bareScreen(quoral::Engine& engine, Rest... rest)
{
    quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"");
    return new Screen(nullptr, node, rest...);
}
