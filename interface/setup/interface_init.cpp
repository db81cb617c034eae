/*
 * Builds the whole interface at start. Interface::init passes the game's engine to build, which
 * loads the scene files, runs the set-up steps in a fixed order and then fills the character and
 * world lists and refreshes the layout. A SetupScene on build's stack carries the loaded scenes
 * and the templates from step to step, while the lasting results go into the Interface. A missing
 * root or an incomplete scene ends the build with false before the first step has run. The small
 * helpers here are shared by the steps in the other sources.
 */
#include "game/game.h"
#include "interface/interface.h"
#include "interface/scene_presence.h"
#include "interface/screens/screen_widgets.h"
#include "interface/setup/setup_scene.h"
#include "platform/files/content_folder.h"
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/io_exception.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"
#include "render/device/d3d11_renderer.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace zarn {

namespace interface_setup {

// Texts that are the interface's own (the wait line, the field labels) are
// one stroked layer in the interface font.
quoral::TextShape* makeSetupText(quoral::Engine& engine, const std::u16string& text)
{
    // Colours, stroke and font are written directly into the shape, so the rebuild comes last and
    // covers them all.
    quoral::TextShape* shape = engine.createTextShape(u"", text);
    shape->colors.currentValue() = quoral::Vector4f(1, 1, 1, 1);
    shape->pixelSize = 12;
    shape->strokeColors.currentValue() = quoral::Vector4f(0, 0, 0, 1);
    shape->strokeRadius = 3;
    shape->lineSpacing = 3;
    shape->setString(text);
    shape->fontName = interfaceFontName;
    shape->flags = 1;
    shape->rebuild(true);
    return shape;
}

// Loads one scene file of the content folder under the root. A file that
// does not open or is damaged is reported and counts as missing; the
// library's exceptions stop here.
bool loadSceneFile(quoral::Engine& engine, quoral::Node* root, const SceneFile& file)
{
    // There are three ways to fail: load returns false, quoral throws its own exception, or a
    // standard one is thrown. Each prints a line naming the file and ends in the same false, so
    // the caller can go on with the next file.
    const std::string path = platform::contentPath(file.fileName);
    try {
        if (engine.load(quoral::widenNarrow(path), root, file.loadFlags))
            return true;
        std::cout << file.fileName << " does not open (" << path << ")" << std::endl;
    } catch (const quoral::Exception& error) {
        std::cout << file.fileName << " cannot be read: " << error.message() << std::endl;
    } catch (const std::exception& error) {
        std::cout << file.fileName << " cannot be read: " << error.what() << std::endl;
    }
    return false;
}

// Does nothing for a null node or a node without a widget, so callers can pass either.
void setSize(quoral::Node* node, float width, float height)
{
    if (node && node->widget)
        node->widget->setSizeXY(width, height, true);
}

// Unlike setSize, this needs a node that is not null, because it is hidden without a test.
void sizeHidden(quoral::Node* node, float width, float height)
{
    setSize(node, width, height);
    node->setVisible(false);
}

void detach(quoral::Node* node)
{
    if (node)
        node->setParent(nullptr);
}

bool shown(quoral::Node* node)
{
    return node && node->isVisible();
}

// Searches from gui, which holds the second and third scene files. Icons and the cursor lie under
// roots of their own and are not looked up through this.
quoral::Node* SetupScene::find(const char16_t* name) const { return gui->find(name); }

quoral::Node* SetupScene::newNode(quoral::Node* parent, const std::u16string& name) const
{
    return engine.createNode(nullptr, nullptr, nullptr, parent, name);
}

// Needs blackWidgetTemplate, so no step before takeTemplates can use it.
quoral::Node* SetupScene::screenNode(quoral::Node* parent) const { return ui.blackWidgetTemplate->clone(parent); }

// An empty text leaves the template's own labels in place, and hidden set to false leaves the
// visibility as it was copied. A template without a widget gives a copy that is bound to nothing.
quoral::Node* SetupScene::copyButton(quoral::Node* templ, quoral::Node* parent, float width, float height,
                                     const std::u16string& text, int32_t event, void (Interface::*call)(),
                                     bool hidden) const
{
    quoral::Node* copy = templ->deepCopy(parent);
    setSize(copy, width, height);
    if (!text.empty())
        copy->setAllTexts(text);
    if (copy->widget)
        copy->widget->connect(event, &ui, call, true, true);
    if (hidden)
        copy->setVisible(false);
    return copy;
}

bool loadInterfaceScenes(SetupScene& s)
{
    const std::vector<SceneFile>& files = interfaceSceneFiles();
    s.icons = s.newNode(nullptr);
    s.gui = s.newNode(nullptr);
    s.cursor = s.newNode(nullptr);
    // The roots are matched to the files by position, with the second and third file sharing gui.
    // The bound of 4 in the loops keeps the index inside this array if the file list grows.
    quoral::Node* const roots[] = {s.icons, s.gui, s.gui, s.cursor};
    bool complete = true;
    // The load stands left of the && on purpose: with the operands swapped, one failed file would
    // stop the later ones from being loaded and reported.
    for (size_t i = 0; i < files.size() && i < 4; ++i)
        complete = loadSceneFile(s.engine, roots[i], files[i]) && complete;
    // A second pass, so that the names are checked once the loading is over. It also runs for a
    // file that failed to load.
    for (size_t i = 0; i < files.size() && i < 4; ++i)
        complete = checkScenePresence(roots[i], files[i]) && complete;
    if (!complete)
        std::cout << "the interface's scene files are incomplete" << std::endl;
    return complete;
}

// The templates.
void takeTemplates(SetupScene& s)
{
    Interface& ui = s.ui;
    // Taken first, since screenNode clones this template for the panels of the later steps.
    ui.blackWidgetTemplate = s.find(u"blackwidget");
    detach(ui.blackWidgetTemplate);
    ui.speechTemplate = s.find(u"speech");
    detach(ui.speechTemplate);
    s.leftButton = s.find(u"leftbutton");
    s.rightButton = s.find(u"rightbutton");
    s.upButton = s.find(u"upbutton");
    s.downButton = s.find(u"downbutton");
    s.scrollButton = s.find(u"scrollbutton");
    s.edit = s.find(u"edit");
    for (quoral::Node* templ : {s.leftButton, s.rightButton, s.upButton, s.downButton, s.scrollButton, s.edit})
        detach(templ);
    // A button reacts as a whole: only its top node takes input.
    s.button = s.find(u"button");
    s.button2 = s.find(u"button2");
    s.smallButton = s.find(u"smallbutton");
    // Input is switched off on the template's children before copies are made, so it is done once
    // here and not for each button. The top node itself is left as it is.
    for (quoral::Node* templ : {s.button, s.button2, s.smallButton}) {
        for (quoral::Node* child : templ->children)
            child->setInputEnabledRecursive(false);
        detach(templ);
    }
    // The tab template is not detached; makeTabs copies it without a parent.
    ui.tabTemplate = s.find(u"tab");
}

} // namespace interface_setup

using namespace interface_setup;

// Gives false without touching anything when there is no game or the game has no engine.
bool Interface::init(const DisplayModeList& displayModes)
{
    quoral::Engine* engine = game ? game->engine : nullptr;
    return engine && build(*engine, displayModes);
}

bool Interface::build(quoral::Engine& e, const DisplayModeList& displayModes)
{
    if (!e.root)
        return false;
    // The font engine does not look in the scene files' folder by itself.
    const std::string contentFolder = std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string();
    // Added before the scenes load, so that the folder is already known to the font engine when
    // their texts are made.
    if (e.fontEngine)
        e.fontEngine->addFontFolder(quoral::widenNarrow(contentFolder));

    SetupScene s(e, *this);
    s.root = e.root;
    if (!loadInterfaceScenes(s))
        return false;
    // Set before the first step, because the steps hand the game and the renderer to the widgets
    // they construct.
    s.game = game;
    s.renderer = game ? game->renderer : nullptr;

    // The front end, then the HUD and the screens in the order they are
    // drawn: a later one goes over an earlier one.
    buildRoots(s);
    takeIcons(s);
    buildStartMenuAndWaitLine(s);
    takeHudMarks(s);
    // Must stay ahead of the steps that copy buttons, tabs or black panels. Further down,
    // buildBarsAndHudTexts has to precede buildQuickButtons, which uses the bar group, and
    // buildItemScreens has to precede buildTradersAndQuestions, which moves the inventory's node.
    takeTemplates(s);
    buildOptionsAndControls(s, displayModes);
    buildCharacterScreens(s);
    buildGoldAndContextItem(s);
    buildWorldScreens(s);
    buildLandPanel(s);
    buildBarsAndHudTexts(s);
    buildQuickButtons(s);
    buildMarksAndSpeech(s);
    buildItemScreens(s);
    buildEquipmentSlots(s);
    buildChatAndTooltip(s);
    buildMenuBar(s);
    buildTradersAndQuestions(s);
    takeCursor(s);

    // The front end's lists of the game's saved characters and worlds.
    rebuildCharacterList();
    rebuildWorldList();

    // Done last, so that the layout takes in the nodes of the steps above as well as the rows of
    // the two lists.
    e.refreshLayout();
    s.root->refreshWidgets();
    return true;
}

} // namespace zarn
