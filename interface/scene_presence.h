#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quoral {
class Node;
}

namespace zarn {

// One thing the interface or the game looks up by name in a scene file: a
// node, found from the file's root or inside another node found from it,
// and, for an animated part, a sequence that node must play.
struct SceneName {
    const char16_t* node;
    const char16_t* inside = nullptr;
    const char16_t* sequence = nullptr;
};

// A scene file of the interface, loaded by bare name with its load flags,
// and every name asked of it.
struct SceneFile {
    const char* fileName;
    int32_t loadFlags;
    std::vector<SceneName> names;
};

// The 46 world-map marker icons of the GUI scene, in the order of the
// interface's marker table.
extern const char16_t* const markerIconNames[46];

// Status-effect type and the icon of the icon sheet that shows it, in the
// order the interface enters them.
extern const std::pair<int32_t, const char16_t*> effectIconNames[24];

// The four files in the order the interface loads them: "icons.qrx",
// "gui.qrx", "quest-tag.qrx" (into the same root as "gui.qrx") and
// "cursor.qrx".
const std::vector<SceneFile>& interfaceSceneFiles();

// The names the file lacks under the root it was loaded into, each written
// as "node", "inside/node" or "node@sequence"; empty when nothing is
// missing. A null root lacks everything.
std::vector<std::u16string> missingSceneNames(quoral::Node* root, const SceneFile& file);

// Prints one line to standard output for each missing name ("gui.qrx lacks
// the node hpbar/bar") and says whether the file is complete.
bool checkScenePresence(quoral::Node* root, const SceneFile& file);

} // namespace zarn
