/*
 * Turns a weapon, jewel or armour name into a voxel model, or into nothing when the name does not
 * fit the accepted pattern of material, kind and tier. parsePiece does all the reading and fills a
 * Piece with colours, tier and variation; makeEquipment then picks the drawing function and turns
 * the tier into a length where one is needed. The drawing functions use the name only to seed
 * their grid. As they paint in layers, details such as gems and edging must follow the shapes they
 * lie on.
 */
#include "palette.h"
#include "recipes.h"

#include <algorithm>
#include <cmath>

namespace model_pack {

namespace {

// The order matters: parsePiece treats everything from Chest onward as armour, so a new weapon or
// jewel must go before Chest and new armour after it.
enum class Kind {
    Sword, Dagger, Fist, Shield, Staff, Wand, Mace, Bow, Crossbow, Boomerang, Axe, Greatsword, Longsword,
    Greataxe, Greatmace, Pickaxe, Bracelet, Amulet, Ring, Chest, Shoulder, Boot, Glove, Helmet,
};

struct KindWord {
    const char* word;
    Kind kind;
};

// Matched against the whole stem, so "greatsword" is not taken for "sword" and the order of rows
// is free. "foot" and "hand" are creature parts too, which is why parsePiece asks more of them.
constexpr KindWord kindWords[] = {
    {"sword", Kind::Sword},         {"dagger", Kind::Dagger},       {"fist", Kind::Fist},
    {"shield", Kind::Shield},       {"staff", Kind::Staff},         {"wand", Kind::Wand},
    {"mace", Kind::Mace},           {"bow", Kind::Bow},             {"crossbow", Kind::Crossbow},
    {"boomerang", Kind::Boomerang}, {"axe", Kind::Axe},             {"greatsword", Kind::Greatsword},
    {"longsword", Kind::Longsword}, {"greataxe", Kind::Greataxe},   {"greatmace", Kind::Greatmace},
    {"pickaxe", Kind::Pickaxe},     {"bracelet", Kind::Bracelet},   {"amulet", Kind::Amulet},
    {"ring", Kind::Ring},           {"chest", Kind::Chest},         {"shoulder", Kind::Shoulder},
    {"shoulders", Kind::Shoulder},  {"foot", Kind::Boot},           {"boot", Kind::Boot},
    {"hand", Kind::Glove},          {"glove", Kind::Glove},         {"helmet", Kind::Helmet},
};

// Materials that make armour and weapons; "spike", "dark", "fire" and the
// like are armour only with a tier number, since bare they name creatures.
constexpr const char* materials[] = {
    "wood",  "iron",  "obsidian", "bone",   "steel",  "saurian", "gold",     "silver", "linen", "cotton",
    "silk",  "bronze", "wool",    "felt",   "flannell", "mail",  "rivet",    "filament", "fiber", "scale",
    "web",   "shadow", "dark",    "fire",   "demon",  "light",   "druid",    "ice",    "parrot", "mammoth",
    "spike", "innkeeper",
};
constexpr const char* bareMaterials[] = {"wood", "iron", "obsidian", "bone", "steel", "saurian", "gold",
                                         "silver", "light", "druid", "ice", "parrot", "mammoth", "innkeeper"};

// Takes the array by reference so that its length is deduced; a list can grow without a count to
// update.
template <size_t N>
bool inList(const std::string& word, const char* const (&list)[N])
{
    for (const char* w : list)
        if (word == w)
            return true;
    return false;
}

struct Piece {
    Kind kind;
    Colour metal;   // the material
    Colour trim;    // grips, straps, edging
    Colour gem;
    // parsePiece clamps this, and the drawing code relies on it: step sizes and the strips on a
    // chest are worked out for at most 5.
    int tier = 1;   // 1 … 5: longer, richer
    int random = 0; // 0 for the plain piece, else its variation
    bool cloth = false;
};

// The last kind word in the name decides the kind, and the word directly before it is the
// material. Any name that does not fit gives nullopt rather than a default piece.
std::optional<Piece> parsePiece(const std::string& name)
{
    const std::vector<std::string> words = wordsOf(name);
    if (words.empty())
        return std::nullopt;
    int kindAt = -1;
    Kind kind{};
    for (int i = 0; i < int(words.size()); ++i)
        for (const KindWord& k : kindWords)
            if (stem(words[size_t(i)]) == k.word) {
                kindAt = i;
                kind = k.kind;
            }
    if (kindAt < 0)
        return std::nullopt;
    std::string material = kindAt > 0 ? words[size_t(kindAt) - 1] : "";
    if (material == "crystal")
        material = "ice";
    // Counts as tiered when the kind word has something its stem lacks, such as a number, or when
    // another word follows it. Only then is the longer material list open: "fire" with a bare
    // "sword" is refused, but "fire" with "sword2" is accepted.
    const bool tiered = stem(words[size_t(kindAt)]) != words[size_t(kindAt)] || kindAt + 1 < int(words.size());
    const bool armourKind = kind >= Kind::Chest;
    // A bare "foot" or "hand" is a creature's; armour ones carry a tier.
    const std::string kindWord = stem(words[size_t(kindAt)]);
    if ((kindWord == "foot" || kindWord == "hand") && !tiered)
        return std::nullopt;
    if (kindAt == 0) {
        // "bow", "glove", "boot": a plain piece of leather or wood.
        if (!(words[0] == "bow" || words[0] == "glove" || words[0] == "boot"))
            return std::nullopt;
        material = kind == Kind::Bow ? "wood" : "leather";
    } else if (!(inList(material, bareMaterials) || (tiered && inList(material, materials)))) {
        return std::nullopt;
    }
    // The material must be the first word, so the kind is normally at index 1. The exception is a
    // name starting with ice, crystal, where the kind comes third and "crystal" was already read
    // as "ice".
    if (kindAt > 1 && !(words[0] == "ice" && words[1] == "crystal"))
        return std::nullopt;
    Piece p{kind, colourOfName(material, colours::leather), colours::leather, {90, 200, 240}};
    p.tier = std::clamp(trailingNumber(words[size_t(kindAt)], 1), 1, 5);
    for (size_t i = size_t(kindAt) + 1; i < words.size(); ++i)
        if (stem(words[i]) == "random")
            p.random = trailingNumber(words[i], 1);
    static const char* const clothMaterials[] = {"linen", "cotton", "silk", "wool", "felt", "flannell",
                                                 "fiber", "filament", "web", "innkeeper", "druid", "light"};
    // The armour test keeps a weapon of "druid" or "light" from counting as cloth.
    p.cloth = armourKind && inList(material, clothMaterials);
    if (material == "gold" || material == "silver")
        p.trim = shade(p.metal, 0.7f);
    if (material == "wood")
        p.metal = colours::wood, p.trim = colours::darkWood;
    const Colour gems[] = {{90, 200, 240}, {220, 40, 60}, {60, 200, 90}, {170, 80, 230}, {250, 200, 40}};
    // Tier and variation together pick the gem, so neighbouring tiers differ: a plain tier 1 piece
    // takes index 1, tier 5 wraps to 0. The dark materials replace it afterwards.
    p.gem = gems[size_t(p.random + p.tier) % 5];
    if (material == "obsidian" || material == "shadow" || material == "dark" || material == "demon")
        p.gem = {200, 40, 220};
    return p;
}

// Every grid here gets its seed from the full name and the same grain, so use this rather than
// building a VoxelGrid directly.
VoxelGrid grid(int x, int y, int z, const std::string& name)
{
    VoxelGrid g(x, y, z, nameSeed(name));
    g.setGrain(3);
    return g;
}

// A blade along z with its grip at the bottom: sword, dagger, long- and
// greatsword differ in width and length.
VoxelGrid blade(const Piece& p, int width, int length, const std::string& name)
{
    // The blade is two voxels wider than width, as it reaches half + 1 to either side of cx, and
    // the grid leaves one more on each side. A tier 1 sword has length 13, so w is 6, the handle 5
    // and the grid 19 high.
    const int w = width + 4;
    const int handle = 4 + length / 8;
    VoxelGrid g = grid(w, 3, handle + 1 + length, name);
    const int cx = w / 2;
    g.box(cx - 1, 1, 0, cx + 1, 2, handle, p.trim);                      // grip
    g.box(cx - 1, 0, 0, cx + 1, 3, 1, shade(p.metal, 0.8f));             // pommel
    const int guard = 2 + (p.random % 3);
    g.box(cx - 1 - guard, 0, handle, cx + 1 + guard, 3, handle + 1, shade(p.metal, 0.85f));
    g.set(cx, 2, handle, p.gem);
    for (int z = handle + 1; z < handle + 1 + length; ++z) {
        const int fromTip = handle + length - z;
        // Narrows by one on each side per row near the end: a greatsword is six wide, then four,
        // then two in the last row.
        const int half = std::min(width / 2, std::max(0, fromTip));
        g.box(cx - half - 1, 1, z, cx + half + 1, 2, z + 1, p.metal);
        g.set(cx - half - 1, 1, z, shade(p.metal, 1.15f));
    }
    // Tiers and variations etch a fuller of their own.
    if (p.tier >= 3 || p.random > 0)
        for (int z = handle + 2; z < handle + length - 2; ++z)
            if ((z + p.random) % (6 - std::min(p.tier, 4)) != 0)
                g.set(cx, 1, z, shade(p.metal, 0.75f));
    return g;
}

// Draws axes, pickaxes and maces on one shaft. The shaft column is at headWidth + 1, which leaves
// headWidth voxels plus one spare on either side. With neither axe nor pick set, the head is a
// mace's.
VoxelGrid hafted(const Piece& p, int length, int headWidth, bool axe, bool pick, const std::string& name)
{
    const int w = headWidth * 2 + 3;
    VoxelGrid g = grid(w, 3, length, name);
    const int cx = w / 2;
    g.box(cx, 1, 0, cx + 1, 2, length, p.kind == Kind::Mace || p.kind == Kind::Greatmace ? p.trim : colours::wood);
    const int top = length - 1;
    if (axe || pick) {
        const int h = 3 + p.tier / 2 + (axe ? 2 : 0);
        for (int z = top - h; z <= top; ++z) {
            // A pick keeps full reach in each row, while an axe bulges in the middle. For a tier 1
            // axe with headWidth 4 the rows reach 3, 3, 4, 4, 4, 3 from bottom to top.
            const int reach = pick ? headWidth : headWidth - std::abs(z - (top - h / 2)) / 2;
            g.box(cx + 1, 0, z, cx + 1 + reach, 3, z + 1, p.metal);
            if (p.kind == Kind::Greataxe || pick)
                g.box(cx - reach, 0, z, cx, 3, z + 1, p.metal);
        }
        g.set(cx, 1, top, p.gem);
    } else {
        // The ball is placed by its radius so that it ends within the top voxel of the shaft.
        // Studs, one per tier, then alternate right and left and climb a row after each pair.
        const float r = 1.5f + float(headWidth) * 0.35f;
        g.ellipsoid(cx + 0.5f, 1.5f, top - r + 0.5f, r, 1.5f, r, p.metal);
        for (int k = 0; k < p.tier; ++k)
            g.set(k % 2 ? cx - int(r) : cx + int(r), 1, top - int(r) + (k / 2) - 1, shade(p.metal, 1.2f));
    }
    return g;
}

VoxelGrid staff(const Piece& p, int length, bool wand, const std::string& name)
{
    VoxelGrid g = grid(wand ? 3 : 5, wand ? 3 : 5, length, name);
    const int c = g.sizeX() / 2;
    // The shaft stops two voxels short; the gem fills the rest, as a ball on a staff and as two
    // stacked voxels on a wand.
    g.box(c, c, 0, c + 1, c + 1, length - 2, p.metal);
    if (!wand) {
        g.box(c - 1, c, length - 4, c + 2, c + 1, length - 3, p.metal);
        g.box(c, c - 1, length - 4, c + 1, c + 2, length - 3, p.metal);
        g.ellipsoid(c + 0.5f, c + 0.5f, length - 1.5f, 1.5f, 1.5f, 1.5f, p.gem);
    } else {
        g.box(c, c, length - 2, c + 1, c + 1, length, p.gem);
    }
    // Higher tiers have closer marks. The cap at 4 keeps the step at 1 or more; at tier 5 it would
    // otherwise be 0 and the loop would not end.
    for (int z = 2; z < length - 4; z += 5 - std::min(p.tier, 4))
        g.set(c, c, z, shade(p.metal, 0.7f));
    return g;
}

VoxelGrid bow(const Piece& p, bool crossbow, const std::string& name)
{
    const int h = crossbow ? 11 : 15 + p.tier;
    VoxelGrid g = grid(crossbow ? 13 : 5, crossbow ? 12 : 3, h, name);
    if (crossbow) {
        g.box(5, 0, 4, 8, 12, 6, p.metal);                       // stock
        // The arms sweep back from the middle: y is 11 at x 6, 10 at x 3 and 9 at both ends, just
        // ahead of the string at 8.
        for (int x = 0; x < 13; ++x)
            g.set(x, 9 + std::abs(x - 6) / 3 * -1 + 2, 5, shade(p.metal, 0.8f));
        g.box(0, 8, 5, 13, 9, 6, colours::cloth);                // string
        g.box(6, 2, 0, 7, 4, 4, p.trim);                         // grip
        return g;
    }
    for (int z = 0; z < h; ++z) {
        // t runs from -1 at the bottom through 0 at the middle, so the limb curves from x 0 out to
        // 3 and back. The string is set after it in column 0 and covers the limb where the two
        // meet.
        const float t = (float(z) - h / 2.0f) / (h / 2.0f);
        const int x = int(std::lround(3.0f * (1.0f - t * t)));
        g.set(std::min(x, 3), 1, z, p.metal);
        g.set(0, 1, z, colours::cloth);
    }
    g.box(2, 0, h / 2 - 1, 4, 3, h / 2 + 2, p.trim);
    return g;
}

VoxelGrid boomerang(const Piece& p, const std::string& name)
{
    VoxelGrid g = grid(12, 12, 2, name);
    // Two arms, each three wide, share the corner at 0, 0 and form an L. They are one layer thick;
    // gem and marks lie on the second layer.
    g.box(0, 0, 0, 3, 12, 1, p.metal);
    g.box(0, 0, 0, 12, 3, 1, p.metal);
    g.box(0, 0, 1, 2, 2, 2, p.gem);
    for (int i = 0; i < p.tier; ++i)
        g.set(1, 4 + 2 * i, 1, shade(p.metal, 0.7f)), g.set(4 + 2 * i, 1, 1, shade(p.metal, 0.7f));
    return g;
}

VoxelGrid shield(const Piece& p, const std::string& name)
{
    const int w = 10 + (p.tier > 3 ? 2 : 0), h = 12 + (p.tier > 3 ? 2 : 0);
    VoxelGrid g = grid(w, 3, h, name);
    // Shape alternates with tier plus variation: a plain tier 1 shield is pointed, a plain tier 2
    // one is round.
    const bool round = (p.random + p.tier) % 2 == 0;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dz = (z + 0.5f - h / 2.0f) / (h / 2.0f);
            // Offsets are measured at voxel centres, which keeps both halves equal. The pointed
            // form is full width above h / 3 and tapers below: at w 10 the bottom row is four
            // voxels wide.
            const bool in = round ? dx * dx + dz * dz <= 1.0f : (z > h / 3 || std::abs(dx) < 0.4f + 0.6f * z / (h / 3.0f));
            if (!in)
                continue;
            // On the pointed form only the outer columns and the top row count as rim, so the
            // tapering lower edge keeps the metal colour.
            const bool rim = round ? dx * dx + dz * dz > 0.7f : (x == 0 || x == w - 1 || z == h - 1);
            g.set(x, 1, z, rim ? p.trim : p.metal);
        }
    g.box(w / 2 - 1, 2, h / 2 - 1, w / 2 + 1, 3, h / 2 + 1, p.gem); // boss
    g.box(w / 2 - 1, 0, h / 2 - 2, w / 2 + 1, 1, h / 2 + 2, colours::leather);
    // The remainder plus one stays within 1 to w - 2, which keeps the scratches off the outermost
    // columns.
    if (p.random > 0)
        for (int z = 2; z < h - 2; z += 3)
            g.set((z * 7 + p.random) % (w - 2) + 1, 2, z, shade(p.metal, 0.75f));
    return g;
}

VoxelGrid fist(const Piece& p, const std::string& name)
{
    VoxelGrid g = grid(5, 6, 5, name);
    // The wrapping takes y 0 to 4 and the metal plate the one slice in front, where the gem then
    // replaces a plate voxel.
    g.box(0, 0, 0, 5, 5, 5, p.trim);
    g.box(0, 5, 1, 5, 6, 4, p.metal);
    for (int x = 0; x < 5; x += 2)
        g.set(x, 5, 4, shade(p.metal, 1.2f));
    g.set(2, 5, 2, p.gem);
    return g;
}

VoxelGrid jewel(const Piece& p, const std::string& name)
{
    if (p.kind == Kind::Amulet) {
        VoxelGrid g = grid(8, 2, 9, name);
        for (int x = 0; x < 8; ++x)
            g.set(x, 0, 8 - std::min(x, 7 - x), p.metal);
        g.box(2, 0, 0, 6, 2, 4, p.metal);
        g.box(3, 1, 1, 5, 2, 3, p.gem);
        return g;
    }
    const int n = p.kind == Kind::Bracelet ? 7 : 5;
    VoxelGrid g = grid(n, n, 2, name);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Keeps a band 1.2 wide, measured from voxel centres. For a ring of 5 this drops the
            // four corners and leaves a plus-shaped hole of five voxels.
            if (d <= n / 2.0f && d >= n / 2.0f - 1.2f)
                g.set(x, y, 0, p.metal);
        }
    g.box(n / 2 - 1, n - 2, 0, n / 2 + 1, n, 2, p.gem);
    // Steps of three share no factor with 5 or 7, so each chip gets its own column until all n are
    // used.
    for (int i = 0; i < p.random; ++i)
        g.set((i * 3) % n, 0, 1, p.gem);
    return g;
}

// Armour keeps the size of the body part it replaces, a little larger.
VoxelGrid armour(const Piece& p, const std::string& name)
{
    const Colour main = p.metal;
    const Colour edge = p.cloth ? shade(main, 0.75f) : shade(main, 0.7f);
    switch (p.kind) {
    case Kind::Chest: {
        VoxelGrid g = grid(10, 6, 10, name);
        // Same 10 by 6 by 10 size as the torso that build makes for an ordinary person-shaped
        // body, so a change to either has to be matched in the other.
        g.box(0, 0, 0, 10, 6, 10, main);
        g.clearBox(3, 0, 9, 7, 6, 10); // the neck opening
        g.box(0, 0, 3, 10, 6, 4, p.cloth ? edge : colours::leather);
        g.set(5, 5, 3, p.gem);
        // One strip per tier, at x 1, 3, 5, 7 and 9. Five is all that fits in a width of 10.
        for (int t = 0; t < p.tier; ++t)
            g.box(1 + t * 2, 5, 5, 2 + t * 2, 6, 8, edge);
        if (!p.cloth)
            g.box(0, 5, 8, 10, 6, 9, shade(main, 1.15f));
        // The remainder keeps this band at z 0 to 2, below the belt at 3.
        if (p.random > 0)
            g.box(0, 0, p.random % 3, 10, 6, p.random % 3 + 1, p.gem);
        return g;
    }
    case Kind::Shoulder: {
        VoxelGrid g = grid(14, 6, 5, name);
        // The pads are five wide, at x 0 to 4 and 9 to 13; the strap drawn next bridges the four
        // columns between them.
        for (int side : {0, 9}) {
            g.ellipsoid(side + 2.5f, 3.0f, 2.5f, 2.5f, 3.0f, 2.5f, main);
            g.box(side, 0, 0, side + 5, 6, 1, edge);
        }
        g.box(5, 1, 3, 9, 5, 4, p.cloth ? edge : colours::leather);
        if (p.tier >= 3 || p.random > 0)
            g.set(2, 3, 4, p.gem), g.set(11, 3, 4, p.gem);
        return g;
    }
    case Kind::Boot: {
        VoxelGrid g = grid(4, 6, 4, name);
        g.box(0, 0, 0, 4, 6, 2, main);
        g.box(0, 0, 2, 4, 4, 4, main);
        g.box(0, 0, 0, 4, 6, 1, edge);
        if (p.tier >= 3)
            g.box(0, 3, 3, 4, 4, 4, p.gem);
        return g;
    }
    case Kind::Glove: {
        VoxelGrid g = grid(4, 4, 4, name);
        g.box(0, 0, 0, 4, 4, 4, main);
        g.box(0, 0, 0, 4, 4, 1, edge);
        if (p.tier >= 3)
            g.set(3, 3, 2, p.gem);
        return g;
    }
    case Kind::Helmet: {
        VoxelGrid g = grid(12, 12, 8, name);
        g.box(0, 0, 2, 12, 12, 8, main);
        // Leaves side walls one voxel thick and a roof of two layers, z 6 and 7; the crest is set
        // into the upper one.
        g.clearBox(1, 1, 0, 11, 11, 6);
        g.clearBox(3, 11, 2, 9, 12, 5); // the face opening
        g.box(0, 0, 2, 12, 12, 3, edge);
        g.box(5, 2, 7, 7, 10, 8, p.gem);
        return g;
    }
    default:
        break;
    }
    return grid(1, 1, 1, name);
}

} // namespace

// Tier adds to the length by an amount chosen per kind, so the ranges stay apart: swords measure
// 13 to 17 and longswords 18 to 22. A pickaxe stays at 16 and shows its tier only in the height of
// its head.
std::optional<VoxelGrid> makeEquipment(const std::string& name)
{
    std::optional<Piece> piece = parsePiece(name);
    if (!piece)
        return std::nullopt;
    const Piece& p = *piece;
    const int t = p.tier;
    switch (p.kind) {
    case Kind::Sword:
        return blade(p, 2, 12 + t, name);
    case Kind::Dagger:
        return blade(p, 2, 6 + t / 2, name);
    case Kind::Longsword:
        return blade(p, 2, 17 + t, name);
    case Kind::Greatsword:
        return blade(p, 4, 20 + 2 * t, name);
    case Kind::Axe:
        return hafted(p, 14 + t, 4, true, false, name);
    case Kind::Greataxe:
        return hafted(p, 20 + 2 * t, 5, true, false, name);
    case Kind::Pickaxe:
        return hafted(p, 16, 5, false, true, name);
    case Kind::Mace:
        return hafted(p, 12 + t, 3, false, false, name);
    case Kind::Greatmace:
        return hafted(p, 18 + 2 * t, 5, false, false, name);
    case Kind::Staff:
        return staff(p, 22 + 2 * t, false, name);
    case Kind::Wand:
        return staff(p, 9 + t, true, name);
    case Kind::Bow:
        return bow(p, false, name);
    case Kind::Crossbow:
        return bow(p, true, name);
    case Kind::Boomerang:
        return boomerang(p, name);
    case Kind::Shield:
        return shield(p, name);
    case Kind::Fist:
        return fist(p, name);
    case Kind::Bracelet:
    case Kind::Amulet:
    case Kind::Ring:
        return jewel(p, name);
    // Only the five armour kinds arrive here, since every other kind has a case. A new kind
    // without one would come out of armour as an empty one-voxel grid.
    default:
        return armour(p, name);
    }
}

} // namespace model_pack
