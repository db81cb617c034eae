#pragma once

#include "game/game.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

// A question box of its own on a bare scene engine, lent to a game whose
// interface is not built, and taken back before the engine goes.
class QuestionBox {
public:
    explicit QuestionBox(zarn::Game& game) : game(game)
    {
        quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"question");
        box = new zarn::QuestionWidget(&game, node);
        game.interface.questionWidget = box;
    }
    ~QuestionBox() { game.interface.questionWidget = nullptr; }
    QuestionBox(const QuestionBox&) = delete;
    QuestionBox& operator=(const QuestionBox&) = delete;

    zarn::Game& game;
    quoral::Engine engine;
    zarn::QuestionWidget* box = nullptr; // the engine's
};
