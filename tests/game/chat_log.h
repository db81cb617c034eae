#pragma once

#include "game/game.h"

#include <memory>
#include <string>
#include <vector>

// The chat-box lines a game says from the moment it is made, each as it was
// added: the game's listener keeps them even in a game without screens.
class ChatLog {
public:
    struct Line {
        std::u16string text;
        quoral::Vector3f colour;
    };

    explicit ChatLog(zarn::Game& game) : heard(std::make_shared<std::vector<Line>>())
    {
        game.chatListener = [heard = heard](const std::u16string& text, const quoral::Vector3f& colour) {
            heard->push_back({text, colour});
        };
    }
    std::vector<Line>& lines() { return *heard; }

private:
    std::shared_ptr<std::vector<Line>> heard;
};
