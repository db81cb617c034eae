/*
 * Checks that the interface's scene files hold the nodes the code looks up by name. GuiContent
 * loads a file into an engine, and missingSceneNames compares the node tree with the names listed
 * in the matching SceneFile. The tests first expect complete files, then destroy nodes or build
 * small trees by hand to see exactly which paths are reported. The last test checks entries of the
 * icon name tables.
 */
#include "gui_content_fixture.h"

#include "quoral/core/narrow_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace scene_presence_test {

// Each name gets a space in front, so the list can follow a label such as "missing:" directly.
std::string joined(const std::vector<std::u16string>& names)
{
    std::string text;
    for (const std::u16string& name : names)
        text += " " + quoral::utf8FromUtf16(name);
    return text;
}

bool lists(const std::vector<std::u16string>& names, const std::u16string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace scene_presence_test

using namespace scene_presence_test;

TEST(ScenePresence, EveryInterfaceFileHoldsEveryNameAskedOfIt)
{
    GuiContent content;
    for (const zarn::SceneFile& file : zarn::interfaceSceneFiles()) {
        SCOPED_TRACE(file.fileName);
        quoral::Node* root = content.load(file.fileName);
        // A null root means the file could not be loaded; stopping here reports the folder instead
        // of a long list of missing names.
        ASSERT_NE(root, nullptr) << "not installed in " << GuiContent::folder();
        const std::vector<std::u16string> missing = zarn::missingSceneNames(root, file);
        EXPECT_TRUE(missing.empty()) << "missing:" << joined(missing);
    }
}

// Each name removed from a loaded file is reported by its own path, and only
// what went missing with it.
TEST(ScenePresence, ARemovedNodeIsNamed)
{
    const struct {
        const char* file;
        const char16_t* scope; // found from the root; null: the root
        const char16_t* removed;
        std::vector<std::u16string> reported;
    } cases[] = {
        {"gui.qrx", u"hpbar", u"bar", {u"hpbar/bar"}},
        {"gui.qrx", nullptr, u"demonportal", {u"demonportal"}},
        {"gui.qrx", u"neutrallifebar:small", u"bar2", {u"neutrallifebar:small/bar2"}},
        {"gui.qrx", nullptr, u"combopoints", {u"combopoints", u"combopoints@hit"}},
        {"gui.qrx",
         nullptr,
         u"location",
         {u"location", u"location/name", u"location/detail", u"location@location"}},
        {"gui.qrx", u"preview", u"star3", {u"preview/star3"}},
        {"icons.qrx", u"aura:frozen", u"info", {u"aura:frozen/info"}},
        {"icons.qrx", nullptr, u"armorrarity5", {u"armorrarity5"}},
        {"quest-tag.qrx", nullptr, u"missiontag-white", {u"missiontag-white"}},
    };
    // The content is loaded anew for each case because destroying a node changes the tree.
    // Reported lists are compared in order and in full: taking out "location" must also report its
    // children "location/name" and "location/detail", and nothing from other parts.
    for (const auto& c : cases) {
        SCOPED_TRACE(quoral::utf8FromUtf16(c.removed));
        GuiContent content;
        quoral::Node* root = content.load(c.file);
        ASSERT_NE(root, nullptr);
        // The search starts at the scope because a plain name such as "bar" can occur in more than
        // one part; from the root it might find another part's node.
        quoral::Node* scope = c.scope ? root->find(c.scope) : root;
        ASSERT_NE(scope, nullptr);
        quoral::Node* node = scope->find(c.removed);
        ASSERT_NE(node, nullptr);
        content.engine->destroyNode(node);
        const std::vector<std::u16string> missing =
            zarn::missingSceneNames(root, GuiContent::file(c.file));
        EXPECT_EQ(missing, c.reported) << "reported:" << joined(missing);
    }
}

TEST(ScenePresence, TheCheckPrintsOneLinePerMissingNameAndAnEmptyRootLacksAll)
{
    GuiContent content;
    const zarn::SceneFile& quest = GuiContent::file("quest-tag.qrx");
    quoral::Node* empty = content.engine->createNode(nullptr, nullptr, nullptr, nullptr, u"");
    // Each capture is ended by GetCapturedStdout before the next begins, as GoogleTest allows only
    // one capture of stdout at a time.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(zarn::checkScenePresence(empty, quest));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "quest-tag.qrx lacks the node missiontag-white\n");

    const zarn::SceneFile& gui = GuiContent::file("gui.qrx");
    // A null root is valid input and lacks every listed name, so the count equals the size of the
    // file's list.
    EXPECT_EQ(zarn::missingSceneNames(nullptr, gui).size(), gui.names.size());
    quoral::Node* loaded = content.load("gui.qrx");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(zarn::checkScenePresence(loaded, gui));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A part's own name does not answer for a child of that name: "bar" inside
// "craftbar" must be a child, not the bar itself.
TEST(ScenePresence, APartIsNotItsOwnChild)
{
    GuiContent content;
    quoral::Node* root = content.engine->createNode(nullptr, nullptr, nullptr, nullptr, u"");
    quoral::Node* bar = content.engine->createNode(nullptr, nullptr, nullptr, root, u"bar");
    // The first entry is a path, a "bar" within "bar", and the second is the top "bar" alone. With
    // only the outer node present just "bar/bar" is missing; adding the child settles both.
    zarn::SceneFile file{"test.qrx", 0, {{u"bar", u"bar"}, {u"bar"}}};
    EXPECT_EQ(zarn::missingSceneNames(root, file), std::vector<std::u16string>{u"bar/bar"});
    content.engine->createNode(nullptr, nullptr, nullptr, bar, u"bar");
    EXPECT_TRUE(zarn::missingSceneNames(root, file).empty());
}

TEST(ScenePresence, IconTablesNameTheirIconsInTableOrder)
{
    EXPECT_EQ(std::u16string(zarn::markerIconNames[10]), u"flight-point");
    EXPECT_EQ(std::u16string(zarn::markerIconNames[45]), u"demonportal");
    const struct {
        int32_t type;
        const char16_t* icon;
    } effects[] = {{27, u"aura:coldresistance"}, {26, u"aura:heatresistance"}, {1, u"aura:bulwark"}};
    for (const auto& e : effects) {
        // Effect icons are pairs searched by type, unlike the marker icons above, which are
        // indexed by position. A type may therefore have no entry, as the count of 0 for type 5
        // shows.
        const auto* entry = std::find_if(std::begin(zarn::effectIconNames),
                                         std::end(zarn::effectIconNames),
                                         [&](const auto& p) { return p.first == e.type; });
        ASSERT_NE(entry, std::end(zarn::effectIconNames));
        EXPECT_EQ(std::u16string(entry->second), e.icon);
    }
    EXPECT_EQ(std::count_if(std::begin(zarn::effectIconNames), std::end(zarn::effectIconNames),
                            [](const auto& p) { return p.first == 5; }),
              0);
}
