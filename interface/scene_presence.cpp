/*
 * Lists the node names the interface expects in its scene files and reports those a loaded scene
 * lacks. The name tables are expanded by guiNames and iconNames into entries of a node, an
 * optional part it must lie inside and an optional key sequence it must carry. interfaceSceneFiles
 * ties these entries to file names, missingSceneNames looks each one up below a scene's root, and
 * checkScenePresence prints what was not found. A name added to a table is thus checked without
 * further code.
 */
#include "interface/scene_presence.h"

#include "quoral/core/narrow_text.h"
#include "quoral/keyables/keyable.h"
#include "quoral/nodes/node.h"

#include <iostream>

namespace zarn {

// guiNames requires every entry as a node of its own. The size is fixed, so a name removed without
// lowering 46 would leave a null pointer at the end, which would then be passed on as a name.
const char16_t* const markerIconNames[46] = {
    u"enemy",         u"monster",         u"crystal",
    u"brazier",       u"manapump",        u"npc",
    u"static",        u"object",          u"star",
    u"cross",         u"flight-point",    u"unknown-flight-point",
    u"home",          u"mapposition",     u"direction",
    u"armor-shop",    u"weapon-shop",     u"item-shop",
    u"identifier",    u"smithy",          u"carpenters-shop",
    u"tailors-shop",  u"inn",             u"shrine",
    u"spirit",        u"bell",            u"harp",
    u"whistle",       u"solved",          u"gnome",
    u"hangglider",    u"boat",            u"climbingspikes",
    u"reins",         u"destination",     u"crafting1",
    u"crafting2",     u"crafting3",       u"crafting4",
    u"flight-master", u"guild-hall",      u"flower",
    u"key",           u"treasure",        u"witch",
    u"demonportal",
};

// Pairs a status effect's type with its icon. The types have gaps and 27 stands before 26, so a
// lookup must compare the type and cannot use it as an index or count on sorted order.
const std::pair<int32_t, const char16_t*> effectIconNames[24] = {
    {1, u"aura:bulwark"},          {2, u"aura:warfrenzy"},
    {3, u"aura:camouflage"},       {4, u"aura:poisoned"},
    {6, u"aura:manashield"},       {9, u"aura:instantfire"},
    {10, u"aura:instantshoot"},    {11, u"aura:dodge"},
    {12, u"aura:swiftness"},       {13, u"aura:ninjutsu"},
    {15, u"aura:shadowclone"},     {16, u"aura:flamerush"},
    {17, u"aura:regeneration"},    {19, u"aura:spiritworld"},
    {22, u"aura:lifeflask"},       {23, u"aura:attackflask"},
    {24, u"aura:armorflask"},      {25, u"aura:resistanceflask"},
    {27, u"aura:coldresistance"},  {26, u"aura:heatresistance"},
    {28, u"aura:plagueresistance"}, {29, u"aura:frozen"},
    {33, u"aura:ancientpower"},    {34, u"aura:manaabsorption"},
};

// Named, not anonymous: the folder's sources share translation units.
namespace scene_presence_lists {

// Every child the interface or the game looks for inside a part, one part a
// line: its name, then the names inside it.
struct Part {
    const char16_t* node;
    // An empty list means that only the part itself is checked.
    std::vector<const char16_t*> inside;
};

// The list is built on the first call and shared afterwards, so the reference stays valid for
// callers.
const std::vector<Part>& guiParts()
{
    static const std::vector<Part> parts = {
        // Templates of the screens and buttons.
        {u"blackwidget", {}},
        {u"speech", {}},
        {u"speech-next", {}},
        {u"speech-end", {}},
        {u"leftbutton", {}},
        {u"rightbutton", {}},
        {u"upbutton", {}},
        {u"downbutton", {}},
        {u"scrollbutton", {}},
        {u"edit", {}},
        {u"button", {}},
        {u"button2", {}},
        {u"smallbutton", {}},
        {u"tab", {u"background", u"frame"}},
        {u"quickbutton", {u"cooldown", u"disabled", u"sprite", u"frame", u"name", u"count", u"info"}},
        {u"menubutton", {u"background"}},
        {u"equipmentboxleft", {u"info", u"frame", u"count"}},
        {u"equipmentboxright", {u"info", u"frame", u"count"}},
        {u"preview", {u"star1", u"star2", u"star3", u"star4"}},
        // Parts the item screens take.
        {u"wideitembox", {}},
        {u"itemselector", {}},
        {u"itemshadow", {}},
        {u"craftbutton", {u"frame"}},
        {u"craftbar", {u"bar"}},
        {u"itemframe", {}},
        {u"rightarrow", {}},
        // The heads-up display.
        {u"combopoints", {}},
        {u"levelinfo", {u"xpbar", u"xp"}},
        {u"hpbar", {u"bar", u"text"}},
        {u"mpbar", {u"bar", u"chargebar", u"text"}},
        {u"experiencebar", {}},
        {u"castbar", {u"bar", u"name"}},
        {u"staminabar", {u"bar"}},
        {u"location", {u"name", u"detail"}},
        {u"crosshair", {}},
        {u"zoomcrosshair", {}},
        {u"lockedtarget", {}},
        {u"highlightedtarget", {}},
        {u"selector", {u"left", u"right", u"name", u"count", u"brackets"}},
    };
    return parts;
}

const char16_t* const lifeBars[] = {
    u"enemylifebar:small", u"friendlifebar:small", u"staticlifebar:small", u"neutrallifebar:small",
    u"enemylifebar",       u"friendlifebar",       u"staticlifebar",       u"neutrallifebar",
};

// Each of these is required in each bar of lifeBars, so a name added here asks eight more nodes of
// the scene.
const char16_t* const lifeBarParts[] = {u"rarename", u"faction", u"info", u"text", u"bar", u"bar2"};

const char16_t* const iconSheetNames[] = {
    u"weaponrarity0",         u"weaponrarity1",        u"weaponrarity2",
    u"weaponrarity3",         u"weaponrarity4",        u"weaponrarity5",
    u"armorrarity0",          u"armorrarity1",         u"armorrarity2",
    u"armorrarity3",          u"armorrarity4",         u"armorrarity5",
    // The menu bar.
    u"crafting-menu",         u"inventory-menu",       u"worldmap-menu",
    u"system-menu",           u"multiplayer-menu",     u"help-menu",
    // The tabs of the inventory and the trade screen.
    u"equipment",             u"questitems",           u"consumables",
    u"ingredients",           u"pets",                 u"artifacts",
    u"vendor-buy",            u"vendor-undo",
    // The crafting categories.
    u"craft-warrior-weapons", u"craft-warrior-armor",  u"craft-ranger-weapons",
    u"craft-ranger-armor",    u"craft-mage-weapons",   u"craft-mage-armor",
    u"craft-rogue-weapons",   u"craft-rogue-armor",    u"craft-jewels",
    u"craft-cooking",         u"craft-alchemy",        u"craft-ingredients",
};

std::vector<SceneName> guiNames()
{
    std::vector<SceneName> names;
    for (const Part& part : guiParts()) {
        // The part is asked for first and then its children with the part as their scope. "hpbar"
        // gives three entries: itself, "bar" inside it and "text" inside it. The scope matters
        // because "mpbar" and others also have a "bar".
        names.push_back({part.node});
        for (const char16_t* child : part.inside)
            names.push_back({child, part.node});
    }
    // These two parts are already listed above by name; here they are asked for again with a key
    // sequence. If the node itself is absent, both entries fail, and "location" is reported as
    // "location" and as "location@location".
    names.push_back({u"location", nullptr, u"location"});
    names.push_back({u"combopoints", nullptr, u"hit"});
    for (const char16_t* bar : lifeBars) {
        names.push_back({bar});
        for (const char16_t* child : lifeBarParts)
            names.push_back({child, bar});
    }
    for (const char16_t* marker : markerIconNames)
        names.push_back({marker});
    return names;
}

std::vector<SceneName> iconNames()
{
    std::vector<SceneName> names;
    for (const auto& [type, icon] : effectIconNames) {
        names.push_back({icon});
        // The time or count left, written under the icon.
        names.push_back({u"info", icon});
    }
    for (const char16_t* icon : iconSheetNames)
        names.push_back({icon});
    return names;
}

bool hasSequence(quoral::Node* node, const std::u16string& sequence)
{
    // An attribute that has the sequence but no keys in it does not count, since there would be
    // nothing to play. Null keyables are skipped.
    for (quoral::Keyable* keyable : node->keyables())
        if (keyable)
            for (quoral::Attribute* attribute : keyable->attributes)
                if (const quoral::KeySequence* keys = attribute->findSequence(sequence);
                    keys && !keys->keys.empty())
                    return true;
    // The search goes on through all descendants, so the sequence may sit on a nested node and not
    // on the named one.
    for (quoral::Node* child : node->children)
        if (hasSequence(child, sequence))
            return true;
    return false;
}

// Writes the entry as a path, such as "hpbar/text" for a child or "combopoints@hit" for a
// sequence.
std::u16string describe(const SceneName& name)
{
    std::u16string text = name.inside ? std::u16string(name.inside) + u"/" : u"";
    text += name.node;
    if (name.sequence)
        text += std::u16string(u"@") + name.sequence;
    return text;
}

} // namespace scene_presence_lists

const std::vector<SceneFile>& interfaceSceneFiles()
{
    // Built once, on the first call, from the tables above.
    static const std::vector<SceneFile> files = {
        {"icons.qrx", 0x20, scene_presence_lists::iconNames()},
        {"gui.qrx", 0x20, scene_presence_lists::guiNames()},
        {"quest-tag.qrx", 0x20, {{u"missiontag-white"}}},
        // The pointer is taken whole; no part of it is asked for by name.
        {"cursor.qrx", 0, {}},
    };
    return files;
}

// Returns the descriptions in the order of the file's list. With a null root nothing can be found,
// so every name comes back as missing; a file with no names gives an empty result even then.
std::vector<std::u16string> missingSceneNames(quoral::Node* root, const SceneFile& file)
{
    std::vector<std::u16string> missing;
    for (const SceneName& name : file.names) {
        quoral::Node* found = nullptr;
        if (root) {
            if (!name.inside) {
                // A name without a scope may lie anywhere the root's search reaches.
                found = root->find(name.node);
            } else if (quoral::Node* scope = root->find(name.inside)) {
                // Below the part only: a part is not its own child.
                for (size_t i = 0; !found && i < scope->children.size(); ++i)
                    found = scope->children[i]->find(name.node);
            }
            // A node that exists but lacks the required sequence is treated as not found, so both
            // cases end up in the same list and the "@" in the text tells them apart.
            if (found && name.sequence && !scene_presence_lists::hasSequence(found, name.sequence))
                found = nullptr;
        }
        if (!found)
            missing.push_back(scene_presence_lists::describe(name));
    }
    return missing;
}

// Prints one line for each missing name and goes on to the end, so one run shows every gap. True
// means that none was missing, which also holds for a file without names such as "cursor.qrx".
bool checkScenePresence(quoral::Node* root, const SceneFile& file)
{
    const std::vector<std::u16string> missing = missingSceneNames(root, file);
    // Names are kept in UTF-16 and converted here because std::cout writes narrow characters.
    for (const std::u16string& name : missing)
        std::cout << file.fileName << " lacks the node " << quoral::utf8FromUtf16(name) << std::endl;
    return missing.empty();
}

} // namespace zarn
