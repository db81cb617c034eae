/*
 * Checks the recipes that make a voxel model from a name, and the pack of files generated from
 * them. The first tests call makeModel directly and look at repeatability, size, marker voxels and
 * how related names compare. The last one needs the pack to be built already: it loads the content
 * folder through a SpriteManager and holds each slot against its catalogue row.
 */
#include "catalogue/model_slot_table.h"
#include "platform/files/content_folder.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"
#include "tools/model_pack/recipes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using model_pack::makeModel;
using model_pack::VoxelGrid;

// The match is exact: 255, 0, 0 is a marker, while 254, 0, 0 is an ordinary colour.
bool isMarkerColour(const uint8_t* v)
{
    return (v[0] == 255 && v[1] == 0 && v[2] == 0) || (v[0] == 0 && v[1] == 255 && v[2] == 0) ||
           (v[0] == 0 && v[1] == 0 && v[2] == 255);
}

// Steps three bytes at a time, one voxel per step, and adds one for each match.
int markerCount(const VoxelGrid& g)
{
    int n = 0;
    for (size_t i = 0; i < g.voxels().size(); i += 3)
        n += isMarkerColour(&g.voxels()[i]);
    return n;
}

// Every base name, once, with whether its models are plain.
std::map<std::string, bool> namesAndPlainness()
{
    std::map<std::string, bool> out;
    // emplace keeps the flag of a name's first row and ignores later ones, so a name shared by
    // several slots is judged by its first.
    for (const zarn::CatalogueRow& row : zarn::catalogueRows())
        out.emplace(row.baseName, row.plain);
    return out;
}

TEST(ModelPack, EveryNameGetsTheSameSmallDrawableModelEachTime)
{
    const auto names = namesAndPlainness();
    ASSERT_EQ(names.size(), 3607u);
    for (const auto& [name, plain] : names) {
        // Made twice from the same arguments, so a recipe that drew on a running random state or
        // on earlier calls would show up here.
        const VoxelGrid a = makeModel(name, plain);
        const VoxelGrid b = makeModel(name, plain);
        ASSERT_EQ(a.voxels(), b.voxels()) << name;
        for (int size : {a.sizeX(), a.sizeY(), a.sizeZ()}) {
            EXPECT_GE(size, 1) << name;
            EXPECT_LE(size, 64) << name;
        }
        // Strictly greater, because markers are left out of the mesh: a grid of three voxels that
        // are all markers would draw nothing.
        EXPECT_GT(a.filledCount(), markerCount(a)) << name << " draws something";
        // Pure red, green and blue are points, never colours: only marker
        // models hold them, and the airship, whose red voxels are the points
        // things hang from.
        if (plain && name != "airship") {
            EXPECT_EQ(markerCount(a), 0) << name;
        }
        if (!plain) {
            EXPECT_GT(markerCount(a), 0) << name << " is read for its marker points";
        }
    }
    // The airship counts as plain and is passed over by the check in the loop, so its red points
    // are tested here.
    EXPECT_GT(markerCount(makeModel("airship", true)), 0);
}

TEST(ModelPack, ModelsFollowWhatTheirNamesSay)
{
    // Height is the size along z, the axis on which the weapons below grow longer.
    const auto height = [](const char* n) { return makeModel(n).sizeZ(); };
    EXPECT_LT(height("iron-dagger3"), height("iron-sword3"));
    EXPECT_LT(height("iron-sword3"), height("iron-greatsword3"));
    EXPECT_LT(height("iron-sword1"), height("iron-sword5")) << "higher tiers are longer";
    EXPECT_LT(height("wood-wand2"), height("wood-staff2"));
    EXPECT_NE(makeModel("iron-sword1-random3").voxels(), makeModel("iron-sword1-random4").voxels());
    EXPECT_NE(makeModel("goblin-head-m01").voxels(), makeModel("goblin-head-m02").voxels());
    EXPECT_NE(makeModel("goblin-head-m01").voxels(), makeModel("goblin-head-f01").voxels());
    EXPECT_GT(makeModel("troll-head").sizeX(), makeModel("human-head-m01").sizeX()) << "giants have big heads";
    EXPECT_GT(makeModel("wolf-body").sizeY(), makeModel("wolf-body").sizeX()) << "four legs: long along y";

    // The product is 1 only when all three sides are 1.
    const VoxelGrid cube = makeModel("cube");
    EXPECT_EQ(cube.sizeX() * cube.sizeY() * cube.sizeZ(), 1) << "the unit box particles scale";
    // Hair is tinted by the hair colour when drawn, so it is made light.
    const VoxelGrid hair = makeModel("human-hair-m03");
    for (size_t i = 0; i < hair.voxels().size(); i += 3) {
        const uint8_t* v = &hair.voxels()[i];
        // Empty voxels are 0, 0, 0 and would fail the brightness test, and markers are points, not
        // hair, so both are passed over.
        if ((v[0] || v[1] || v[2]) && !isMarkerColour(v)) {
            // The three channels must average above 180, a sum over 540: 200, 180, 170 gives 550
            // and passes.
            EXPECT_GT(int(v[0]) + v[1] + v[2], 3 * 180);
        }
    }
    // Building parts of one style fit one 16-block cell.
    for (const char* part : {"stone-wall", "stone-wall-door", "stone-floor", "clay-roof2", "wood-base"})
        EXPECT_EQ(makeModel(part).sizeX(), 16) << part;
    // The same piece in another material keeps its shape but not its colour.
    const VoxelGrid iron = makeModel("iron-chest2"), gold = makeModel("cotton-chest2");
    // `gold` holds the cotton chest. Of the shape only the height is compared.
    EXPECT_EQ(iron.sizeZ(), gold.sizeZ());
    EXPECT_NE(iron.voxels(), gold.voxels());
}

// The build writes the pack into its tree; the catalogue finds it there.
TEST(ModelPack, TheGeneratedPackFillsEveryNamedSlot)
{
    const std::string folder = platform::contentPath("sprites");
    // Fatal, so that an unbuilt pack gives one message naming the target to build and not a
    // failure for each slot.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << ": build the model_pack_content target";
    LastMeshGraphics g;
    // No folder is given, so the manager's default has to lead to the pack checked above.
    zarn::SpriteManager m(&g);
    std::set<int32_t> named;
    for (const zarn::CatalogueRow& row : zarn::catalogueRows()) {
        named.insert(row.slot);
        const zarn::Sprite& s = *m.getSprite(row.slot);
        ASSERT_TRUE(s.hasGrid()) << row.slot << " " << row.baseName;
        // Rows flagged noMesh keep their grid but must have no vertex buffer.
        EXPECT_EQ(s.getVertexBuffer() != nullptr, !row.noMesh) << row.slot;
        if (!row.plain) {
            // Red or blue points will do; a model with green ones alone would fail.
            EXPECT_FALSE(s.markerList(0).empty() && s.markerList(2).empty()) << row.baseName << " marks its points";
        }
    }
    // The other direction: a slot that no row names must stay without a grid.
    for (int32_t slot = 0; slot < zarn::SpriteManager::slotCount; ++slot) {
        if (!named.count(slot)) {
            EXPECT_FALSE(m.getSprite(slot)->hasGrid()) << slot;
        }
    }
    EXPECT_FALSE(m.getSprite(3506)->attachmentListAt(0).empty()) << "the airship's hanging points";
}

} // namespace
