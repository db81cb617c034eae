#pragma once
#include "../gui_content_fixture.h"

#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/widgets/widget.h"

#include <gtest/gtest.h>

#include <string>

// The interface built on a headless engine from the installed scene files,
// with every front-end root hidden: a game in play with no window open.
struct BuiltInterface {
    GuiContent content;
    zarn::Interface ui;
    bool built = false;
    std::string output;

    explicit BuiltInterface(zarn::Game* game = nullptr) : ui(game)
    {
        testing::internal::CaptureStdout();
        built = ui.build(*content.engine, {});
        output = testing::internal::GetCapturedStdout();
        if (built)
            for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot,
                                       ui.worldSelectionRoot, ui.newWorldRoot})
                root->setVisible(false);
    }
    quoral::Engine& engine() const { return *content.engine; }
};

inline quoral::Node* nodeOf(quoral::Widget* widget)
{
    return widget ? widget->node : nullptr;
}

inline bool shown(quoral::Widget* widget)
{
    return widget && widget->node->isVisible();
}
