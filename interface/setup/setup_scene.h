#pragma once

// The interface's set-up, step by step: the GUI scenes loaded once, the
// templates taken out of them, and the steps that build the interface from
// them in the order the interface is layered. Only interface/setup/ uses it.

#include "interface/interface.h"

#include <string>

namespace gfx {
class Renderer;
}

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace interface_setup {

// The loaded GUI scenes and what every step builds with.
struct SetupScene {
    SetupScene(quoral::Engine& engine, Interface& ui) : engine(engine), ui(ui) {}

    quoral::Engine& engine;
    Interface& ui;
    quoral::Node* root = nullptr;   // the engine's root: what is shown
    quoral::Node* icons = nullptr;  // the icon sheet scene
    quoral::Node* gui = nullptr;    // the scenes the names are found in
    quoral::Node* cursor = nullptr; // the cursor scene
    Game* game = nullptr;
    gfx::Renderer* renderer = nullptr;
    // Templates taken out of the GUI scene, copied by the later steps.
    quoral::Node* leftButton = nullptr;
    quoral::Node* rightButton = nullptr;
    quoral::Node* upButton = nullptr;
    quoral::Node* downButton = nullptr;
    quoral::Node* scrollButton = nullptr;
    quoral::Node* edit = nullptr;
    quoral::Node* button = nullptr;
    quoral::Node* button2 = nullptr;
    quoral::Node* smallButton = nullptr;

    quoral::Node* find(const char16_t* name) const;
    quoral::Node* newNode(quoral::Node* parent, const std::u16string& name = u"") const;
    // A black screen panel under the parent.
    quoral::Node* screenNode(quoral::Node* parent) const;
    // A copy of a button template, sized, labelled and bound to the call.
    quoral::Node* copyButton(quoral::Node* templ, quoral::Node* parent, float width, float height,
                             const std::u16string& text, int32_t event, void (Interface::*call)(),
                             bool hidden) const;
};

quoral::TextShape* makeSetupText(quoral::Engine& engine, const std::u16string& text);
void setSize(quoral::Node* node, float width, float height);
// A screen sized and hidden until it is opened.
void sizeHidden(quoral::Node* node, float width, float height);
void detach(quoral::Node* node);
bool shown(quoral::Node* node);

// Reads every GUI scene file and checks every name before anything is built,
// so that one start reports all that is missing.
bool loadInterfaceScenes(SetupScene& s);

// The steps, in order.
void buildRoots(SetupScene& s);
void takeIcons(SetupScene& s);
void buildStartMenuAndWaitLine(SetupScene& s);
void takeHudMarks(SetupScene& s);
void takeTemplates(SetupScene& s);
void buildOptionsAndControls(SetupScene& s, const DisplayModeList& displayModes);
void buildCharacterScreens(SetupScene& s);
void buildGoldAndContextItem(SetupScene& s);
void buildWorldScreens(SetupScene& s);
void buildLandPanel(SetupScene& s);
void buildBarsAndHudTexts(SetupScene& s);
void buildQuickButtons(SetupScene& s);
void buildMarksAndSpeech(SetupScene& s);
void buildItemScreens(SetupScene& s);
void buildEquipmentSlots(SetupScene& s);
void buildChatAndTooltip(SetupScene& s);
void buildMenuBar(SetupScene& s);
void buildTradersAndQuestions(SetupScene& s);
void takeCursor(SetupScene& s);

} // namespace interface_setup

} // namespace zarn
