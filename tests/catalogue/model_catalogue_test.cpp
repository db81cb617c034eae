/*
 * Builds a SpriteManager over a folder of small hand-made model files and checks what its slots,
 * index tables, meshes and log hold afterwards. The manager does its loading while it is
 * constructed, so a test writes its files first and then looks sprites up by slot. A recording
 * graphics object stands in for the device and keeps the vertices of the buffers asked of it.
 * Where exact vertices matter, a reference Sprite is built directly from the same voxels and the
 * two meshes are compared byte for byte.
 */
#include "catalogue/model_slot_table.h"
#include "render/device/voxel_vertex.h"
#include "render/models/model_file.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"
#include "tests/render/models/temp_model_files.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace {

using quoral::Vector3i;
using zarn::Sprite;
using zarn::SpriteManager;

// A path under a file, so no such folder can ever exist.
const std::string noModels = "/dev/null/no-models";

// Keeps every mesh handed to it, in order.
struct AllMeshGraphics : LastMeshGraphics {
    // One entry per createVertexBuffer call, so an index here is the place of that mesh in the
    // order the device received them.
    std::vector<std::vector<gfx::VoxelVertex>> meshes;
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override
    {
        // The base call has to come first: `vertices` is copied after it so that the entry belongs
        // to this buffer and not to the one before.
        gfx::VertexBuffer* buffer = LastMeshGraphics::createVertexBuffer(bytes);
        meshes.push_back(vertices);
        return buffer;
    }
};

bool hasColour(const uint8_t* v, uint8_t r, uint8_t g, uint8_t b) { return v[0] == r && v[1] == g && v[2] == b; }

// Flattens colours into three bytes per voxel, in file order: x runs fastest, then y, then z. In a
// 2 × 2 × 2 model, entry 6 is 0 + 1 · 2 + 1 · 4, the voxel (0, 1, 1).
std::vector<uint8_t> grid(std::initializer_list<std::array<uint8_t, 3>> voxels)
{
    std::vector<uint8_t> out;
    for (const auto& v : voxels)
        out.insert(out.end(), v.begin(), v.end());
    return out;
}

class ModelCatalogue : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // temporary folder.
    void SetUp() override { ASSERT_TRUE(files.ok()); }

    // Only a pointer goes to the encoder, so `voxels` must hold x · y · z · 3 bytes. Call this
    // before the SpriteManager is constructed, or the model stays empty.
    void write(const std::string& base, int32_t x, int32_t y, int32_t z, const std::vector<uint8_t>& voxels)
    {
        files.write(base + ".zud", zarn::encodeModelFile(x, y, z, voxels.data()));
    }
    // Drops the last character of the folder's path, so that "/" and a file name can be put after
    // it, as the row order test does for its reference loads.
    std::string folder() const { return files.pathOf("").substr(0, files.pathOf("").size() - 1); }

    // The test framework makes a new fixture for each test, so files written by one test do not
    // show up in another.
    TempModelFiles files;
};

TEST(ModelCatalogueTables, AMissingFolderLeavesEveryModelEmptyButPresent)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    for (int32_t slot = 0; slot < SpriteManager::slotCount; ++slot) {
        const Sprite* s = m.getSprite(slot);
        ASSERT_NE(s, nullptr) << slot;
        EXPECT_FALSE(s->hasGrid()) << slot;
        EXPECT_EQ(s->getSizeX(), 0) << slot;
        EXPECT_EQ(s->getVertexBuffer(), nullptr) << slot;
    }
    // An empty model must not ask the device even for a buffer of no vertices.
    EXPECT_EQ(g.buffersMade, 0);
    // The tints are set before their loads, so they stay on the empty models.
    EXPECT_EQ(0, std::memcmp(m.getSprite(3513)->getTint(), "\x0a\x00\x14", 3));
    // The bytes are 0, 100 and 200. The tints contain zero bytes, which would end a string
    // comparison early, hence memcmp with a length of three.
    EXPECT_EQ(0, std::memcmp(m.getSprite(3616)->getTint(), "\x00\x64\xc8", 3));
    EXPECT_EQ(0, std::memcmp(m.getSprite(3512)->getTint(), "\0\0\0", 3));
    EXPECT_TRUE(m.getSprite(3512)->isBright()) << "the light cloud is bright even without its file";
    // The slot before the cloud shows that brightness is set for that model and is not simply the
    // default.
    EXPECT_FALSE(m.getSprite(3511)->isBright());
}

TEST(ModelCatalogueTables, IndexTablesPointAtTheirSlotsAndLeaveTheirGapsNull)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    // The totals catch an entry added or lost anywhere in a table; the lists further down look
    // only at chosen kinds.
    int decorations = 0, objects = 0, seconds = 0;
    for (int32_t kind = 0; kind < SpriteManager::objectTypes; ++kind) {
        decorations += m.getDecorationSprite(kind) != nullptr;
        objects += m.getObjectSprite(kind) != nullptr;
        seconds += m.getObjectSprite2(kind) != nullptr;
    }
    EXPECT_EQ(decorations, 93);
    EXPECT_EQ(objects, 131);
    EXPECT_EQ(seconds, 5);
    for (int32_t kind : {31, 76, 77, 78, 79, 80, 89})
        EXPECT_EQ(m.getDecorationSprite(kind), nullptr) << kind;
    for (int32_t kind : {17, 26, 97})
        EXPECT_EQ(m.getObjectSprite(kind), nullptr) << kind;

    struct Entry {
        // A pointer to the lookup method lets one list cover all three tables.
        Sprite* (SpriteManager::*table)(int32_t) const;
        int32_t kind;
        int32_t slot;
    };
    // Many pairs sit where the numbering breaks. Decoration 14 is still 3318 + 14 = 3332, but 15
    // jumps to 3377. Two kinds may also share a slot, as decorations 64 and 67 do with 3390.
    const Entry entries[] = {
        {&SpriteManager::getDecorationSprite, 0, 3318},   {&SpriteManager::getDecorationSprite, 14, 3332},
        {&SpriteManager::getDecorationSprite, 15, 3377},  {&SpriteManager::getDecorationSprite, 16, 3379},
        {&SpriteManager::getDecorationSprite, 17, 3378},  {&SpriteManager::getDecorationSprite, 29, 3344},
        {&SpriteManager::getDecorationSprite, 30, 3376},  {&SpriteManager::getDecorationSprite, 32, 3345},
        {&SpriteManager::getDecorationSprite, 56, 3375},  {&SpriteManager::getDecorationSprite, 62, 3386},
        {&SpriteManager::getDecorationSprite, 63, 3385},  {&SpriteManager::getDecorationSprite, 64, 3390},
        {&SpriteManager::getDecorationSprite, 67, 3390},  {&SpriteManager::getDecorationSprite, 68, 3122},
        {&SpriteManager::getDecorationSprite, 75, 3394},  {&SpriteManager::getDecorationSprite, 81, 3352},
        {&SpriteManager::getDecorationSprite, 84, 3537},  {&SpriteManager::getDecorationSprite, 88, 3627},
        {&SpriteManager::getDecorationSprite, 99, 3404},  {&SpriteManager::getObjectSprite, 0, 3405},
        {&SpriteManager::getObjectSprite, 2, 3633},       {&SpriteManager::getObjectSprite, 8, 3411},
        {&SpriteManager::getObjectSprite, 12, 2938},      {&SpriteManager::getObjectSprite, 16, 3552},
        {&SpriteManager::getObjectSprite, 21, 3415},      {&SpriteManager::getObjectSprite, 22, 3415},
        {&SpriteManager::getObjectSprite, 23, 3419},      {&SpriteManager::getObjectSprite, 28, 3428},
        {&SpriteManager::getObjectSprite, 29, 3427},      {&SpriteManager::getObjectSprite, 42, 3433},
        {&SpriteManager::getObjectSprite, 59, 2634},      {&SpriteManager::getObjectSprite, 65, 3464},
        {&SpriteManager::getObjectSprite, 82, 3194},      {&SpriteManager::getObjectSprite, 87, 3531},
        {&SpriteManager::getObjectSprite, 102, 3475},     {&SpriteManager::getObjectSprite, 116, 3197},
        {&SpriteManager::getObjectSprite, 118, 2814},     {&SpriteManager::getObjectSprite, 124, 2813},
        {&SpriteManager::getObjectSprite, 125, 2815},     {&SpriteManager::getObjectSprite, 130, 3618},
        {&SpriteManager::getObjectSprite, 133, 3545},     {&SpriteManager::getObjectSprite2, 84, 3526},
        {&SpriteManager::getObjectSprite2, 87, 3532},     {&SpriteManager::getObjectSprite2, 130, 3619},
    };
    // Pointers are compared, so a table must hand out the very sprite the slot holds, not an equal
    // copy. The brackets around `m.*e.table` are needed because a call binds tighter than `.*`.
    for (const Entry& e : entries)
        EXPECT_EQ((m.*e.table)(e.kind), m.getSprite(e.slot)) << e.kind << " → " << e.slot;
    for (int32_t kind = 0; kind < SpriteManager::objectTypes; ++kind) {
        // Kinds 84 to 87 and 130 make five, which is the count checked above, so with all others
        // null each of these five must have a second sprite.
        if (!(kind >= 84 && kind <= 87) && kind != 130) {
            EXPECT_EQ(m.getObjectSprite2(kind), nullptr) << kind;
        }
    }
}

TEST_F(ModelCatalogue, TheAirshipGivesUpItsRedVoxelsAsAttachmentPointsButKeepsItsMesh)
{
    const std::array<uint8_t, 3> red{255, 0, 0}, grey{90, 90, 90};
    // 2 × 2 × 2: red at (1, 0, 0), (0, 1, 1) and (1, 1, 1), in file order.
    const auto voxels = grid({grey, red, grey, grey, grey, grey, red, red});
    write("airship", 2, 2, 2, voxels);
    LastMeshGraphics g;
    SpriteManager m(&g, folder());
    Sprite& ship = *m.getSprite(3506);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                EXPECT_FALSE(zarn::rgbEqual(ship.voxelAt(x, y, z), red.data())) << x << y << z;
    // The points come sorted by x, then y, then z. File order would put (1, 0, 0) first, so this
    // also fixes the order in which the grid is searched.
    EXPECT_EQ(ship.attachmentListAt(0),
              (std::vector<Vector3i>{Vector3i(0, 1, 1), Vector3i(1, 0, 0), Vector3i(1, 1, 1)}));
    // A voxel taken as a point is left as 0, 0, 0, which counts as empty.
    EXPECT_TRUE(hasColour(ship.voxelAt(1, 0, 0), 0, 0, 0));
    // The mesh is the one built from the full cube, red included.
    EXPECT_EQ(ship.getVertexCount(), 6 * 4 * 4);
}

TEST_F(ModelCatalogue, TheLightCloudIsOneBrightSkyColourMeshedAgain)
{
    // Two different colours, neither of them the sky's, so the checks below can pass only if both
    // voxels were repainted.
    write("cloud02", 2, 1, 1, grid({{200, 10, 10}, {10, 200, 10}}));
    AllMeshGraphics g;
    SpriteManager m(&g, folder());
    Sprite& cloud = *m.getSprite(3512);
    EXPECT_TRUE(cloud.isBright());
    EXPECT_TRUE(hasColour(cloud.voxelAt(0, 0, 0), 100, 130, 180));
    EXPECT_TRUE(hasColour(cloud.voxelAt(1, 0, 0), 100, 130, 180));
    ASSERT_EQ(g.meshes.size(), 2u) << "the load's mesh, then the rebuild";

    AllMeshGraphics rg;
    // The reference is made with true, where the other tests pass false, to match a cloud that is
    // bright.
    Sprite reference(&rg, true);
    const auto sky = grid({{100, 130, 180}, {100, 130, 180}});
    reference.setVoxels(2, 1, 1, sky.data(), false);
    ASSERT_EQ(rg.meshes.size(), 1u);
    // Sizes are compared first and fatally, since the memcmp below would otherwise read past the
    // end of a shorter mesh.
    ASSERT_EQ(g.meshes[1].size(), rg.meshes[0].size());
    // Entry 1 is the rebuild. Entry 0 was made from the file's own two colours and would differ.
    EXPECT_EQ(0, std::memcmp(g.meshes[1].data(), rg.meshes[0].data(), rg.meshes[0].size() * sizeof(gfx::VoxelVertex)));
}

TEST_F(ModelCatalogue, TintsColourTheMeshesTheirLoadsBuild)
{
    // Both files hold the same voxel, so only the tint can make their meshes differ.
    const auto voxels = grid({{50, 60, 70}});
    write("cloud-dark", 1, 1, 1, voxels);
    write("water-bubble", 1, 1, 1, voxels);
    AllMeshGraphics g;
    SpriteManager m(&g, folder());
    ASSERT_EQ(g.meshes.size(), 2u);
    // In the order of the slots, 3513 and then 3616, because the meshes are picked by the same
    // index.
    const uint8_t tints[2][3] = {{10, 0, 20}, {0, 100, 200}};
    for (int i = 0; i < 2; ++i) {
        AllMeshGraphics rg;
        Sprite reference(&rg, false);
        // The tint must be set before setVoxels, which builds the mesh with it; that is the order
        // being tested in the manager.
        reference.setTint(tints[i]);
        reference.setVoxels(1, 1, 1, voxels.data(), false);
        ASSERT_EQ(g.meshes[size_t(i)].size(), rg.meshes[0].size());
        EXPECT_EQ(0, std::memcmp(g.meshes[size_t(i)].data(), rg.meshes[0].data(),
                                 rg.meshes[0].size() * sizeof(gfx::VoxelVertex)))
            << i;
    }
}

// One column: a marker (or colour) voxel below and above a grey one.
TEST_F(ModelCatalogue, MarkerModelsListTheirPureVoxelsAndLeaveThemOutOfTheMesh)
{
    // Red lies at z = 0, grey at z = 1 and blue at z = 2.
    const auto voxels = grid({{255, 0, 0}, {90, 90, 90}, {0, 0, 255}});
    for (const char* name : {"sorcerer-eyes", "rune-cube", "rune-cube-glow", "framework-base"})
        write(name, 1, 1, 3, voxels);
    LastMeshGraphics g;
    SpriteManager m(&g, folder());
    struct Case {
        int32_t slot;
        bool markers;
        int32_t vertices;
        bool buffers;
    };
    // A marker still hides the grey face it touches, which leaves 4 faces and 16 vertices. With
    // all three drawn there are 3 · 4 sides and 2 ends, 14 faces and 56 vertices.
    const Case cases[] = {
        {5, true, 4 * 4, true},      // the grey voxel's four open sides
        {3546, false, 14 * 4, true}, // three drawn voxels in a column
        {3547, true, 4 * 4, true},
        {2922, false, 0, false},     // grid kept, no mesh
    };
    for (const Case& c : cases) {
        const Sprite& s = *m.getSprite(c.slot);
        ASSERT_TRUE(s.hasGrid()) << c.slot;
        EXPECT_EQ(s.isPlain(), !c.markers) << c.slot;
        EXPECT_EQ(s.getVertexCount(), c.vertices) << c.slot;
        EXPECT_EQ(s.getVertexBuffer() != nullptr, c.buffers) << c.slot;
        // List 0 takes the red voxels and list 2 the blue ones. In a plain model the same voxels
        // are ordinary colours and both lists stay empty.
        EXPECT_EQ(s.markerList(0), c.markers ? std::vector<Vector3i>{Vector3i(0, 0, 0)} : std::vector<Vector3i>{});
        EXPECT_TRUE(s.markerList(1).empty());
        EXPECT_EQ(s.markerList(2), c.markers ? std::vector<Vector3i>{Vector3i(0, 0, 2)} : std::vector<Vector3i>{});
    }
}

TEST_F(ModelCatalogue, SharedNamesGiveIndependentModels)
{
    // Three slots read this one file.
    write("egg1", 1, 1, 1, grid({{200, 200, 180}}));
    LastMeshGraphics g;
    SpriteManager m(&g, folder());
    Sprite* eggs[] = {m.getSprite(2889), m.getSprite(2890), m.getSprite(2891)};
    for (Sprite* egg : eggs)
        ASSERT_EQ(egg->getSizeX(), 1);
    const uint8_t blue[3] = {10, 20, 200};
    // Changing one egg would show in the next if the slots shared a grid.
    eggs[0]->setVoxel(0, 0, 0, blue);
    EXPECT_FALSE(zarn::rgbEqual(eggs[1]->voxelAt(0, 0, 0), blue));
    EXPECT_NE(eggs[0], eggs[1]);
}

// The rows load on several threads: the device still gets every mesh, and
// the log every line, in the catalogue's order, as one row after another
// would give them (a slot loaded twice included).
TEST_F(ModelCatalogue, MeshesAndLogLinesComeInRowOrder)
{
    // These get a tint, a repaint or a search for points besides their load, which the bare
    // reference loads below would not reproduce.
    const std::set<int32_t> stepped = {3506, 3512, 3513, 3616}; // meshes of their own
    std::vector<zarn::CatalogueRow> written;
    std::set<std::string> names;
    int k = 0;
    for (const zarn::CatalogueRow& row : zarn::catalogueRows()) {
        const bool twice = row.slot == 1431;
        // Takes about one slot in 61, together with 1431, which has two rows, and 3121, the first
        // row.
        if (stepped.count(row.slot) || !(twice || row.slot % 61 == 7 || row.slot == 3121))
            continue;
        // A name is written once. A later row with the same name must neither replace the file nor
        // advance `k`.
        if (!names.insert(row.baseName).second)
            continue;
        // Files 4, 13, 22 and so on are broken, so that failures and their log lines fall between
        // good loads.
        if (k % 9 == 4) {
            files.write(std::string(row.baseName) + ".zud", {'n', 'o', 't'}); // too short for a header
        } else {
            // Sizes vary so that a swapped mesh is noticed. For k = 7 the model is 3 × 2 × 2, 12
            // voxels in 36 bytes.
            const int32_t x = 1 + k % 5, y = 1 + k / 5 % 3, z = 1 + k % 2;
            std::vector<uint8_t> voxels(size_t(x * y * z) * 3);
            // Values stay within 30 and 229, so no voxel is empty and none is a pure marker
            // colour.
            for (size_t i = 0; i < voxels.size(); ++i)
                voxels[i] = uint8_t(30 + (k * 37 + int(i) * 11) % 200);
            write(row.baseName, x, y, z, voxels);
        }
        ++k;
    }
    // Every row that reads one of those files, stepped ones aside.
    for (const zarn::CatalogueRow& row : zarn::catalogueRows())
        if (names.count(row.baseName) && !stepped.count(row.slot))
            written.push_back(row);
    // Guards against a selection so small that order would hardly be tested.
    ASSERT_GT(written.size(), 50u);

    AllMeshGraphics rg;
    testing::internal::CaptureStdout();
    // One row after another on this thread gives the order to match. Each sprite may go at once,
    // since the graphics object keeps copies of the vertices.
    for (const zarn::CatalogueRow& row : written) {
        Sprite reference(&rg, false);
        reference.load(folder() + "/" + row.baseName + ".zud", row.plain, row.noMesh);
    }
    const std::string referenceLog = testing::internal::GetCapturedStdout();

    // Without a failure in the reference the log comparison could pass on two empty strings.
    EXPECT_NE(referenceLog.find("invalid model file"), std::string::npos);

    // On the workers, and with none at all: the loading thread then loads
    // every row itself.
    for (const bool workers : {true, false}) {
        SCOPED_TRACE(workers ? "workers" : "no workers");
        // Optional, so the limit exists only in the second pass and is lifted when that pass ends.
        std::optional<tbb::global_control> alone;
        if (!workers)
            alone.emplace(tbb::global_control::max_allowed_parallelism, 1);
        AllMeshGraphics g;
        testing::internal::CaptureStdout();
        { SpriteManager m(&g, folder()); }
        const std::string log = testing::internal::GetCapturedStdout();
        // The manager also goes through rows whose files were not written. They must print nothing
        // and make no mesh, or log and count would exceed the reference.
        EXPECT_EQ(log, referenceLog);
        ASSERT_EQ(g.meshes.size(), rg.meshes.size());
        for (size_t i = 0; i < rg.meshes.size(); ++i) {
            ASSERT_EQ(g.meshes[i].size(), rg.meshes[i].size()) << i;
            EXPECT_EQ(0, std::memcmp(g.meshes[i].data(), rg.meshes[i].data(),
                                     rg.meshes[i].size() * sizeof(gfx::VoxelVertex)))
                << i;
        }
    }
}

TEST_F(ModelCatalogue, AnEmptyFolderNameReadsBareFileNames)
{
    write("dravenmoor", 1, 1, 1, grid({{1, 2, 3}}));
    const std::filesystem::path before = std::filesystem::current_path();
    // Bare names are resolved against the working directory. If an empty folder still got its
    // slash, the file would be looked for in the root and the model would stay empty.
    std::filesystem::current_path(folder());
    LastMeshGraphics g;
    SpriteManager m(&g, "");
    // The directory belongs to the whole process, so it is put back before anything is checked.
    // The loads are over once the constructor returns.
    std::filesystem::current_path(before);
    EXPECT_EQ(m.getSprite(3121)->getSizeX(), 1);
}

} // namespace
