#include "tests/render/device_rig.h"
#include "tests/render/quad_model.h"

#include "render/device/d3d11_renderer.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/drawings/drawing.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "render/device/library_engine.h"
#include "render/models/sprite.h"

#include "tests/platform/png_picture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

constexpr int width = 160, height = 120;

// A plate with a nose: the nose's near face red, the plate's near face
// yellow, every other face blue. 8 × 8 × 4 model units.
void figure(QuadModel& model, gfx::Graphics& graphics)
{
    QuadModelBuilder b;
    const float yellow[3] = {0.45f, 0.4f, 0.05f}, red[3] = {0.5f, 0.08f, 0.05f}, blue[3] = {0.1f, 0.15f, 0.4f};
    float plate[6][3], nose[6][3];
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 3; ++c) {
            plate[f][c] = f == 0 ? yellow[c] : blue[c];
            nose[f][c] = f == 0 ? red[c] : blue[c];
        }
    const int plateLo[3] = {0, 0, 2}, plateHi[3] = {8, 8, 4}, noseLo[3] = {2, 2, 0}, noseHi[3] = {6, 6, 2};
    b.box(plateLo, plateHi, plate);
    b.box(noseLo, noseHi, nose);
    b.build(model, graphics, 8, 8, 4);
}

Matrix placed(float x, float y, float z, bool mirrored)
{
    Matrix m;
    m.translate(x, y, z);
    if (mirrored) {
        m.translate(8, 0, 0);
        m.scale(-1, 1, 1);
    }
    return m;
}

// Pixel of a point in view space under the projection.
std::pair<int, int> pixelOf(const Matrix& projection, const Vector3f& p)
{
    const Vector3f ndc = projection.transformPoint(p);
    return {int((ndc.x + 1) / 2 * width), int((1 - ndc.y) / 2 * height)};
}

void expectNear(const Rgba& got, const Rgba& want, int tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(int(got[i]) - int(want[i])), tolerance)
            << what << " channel " << i << ": " << int(got[i]) << " vs " << int(want[i]);
}

// The game's perspective mirrors x; its near plane is close enough for the
// screen pass, which moves depth half the range nearer.
Matrix gameProjection()
{
    Matrix projection;
    projection.setPerspective(1.0f, -float(width) / float(height), 0.05f, 100.0f);
    return projection;
}

using Placement = Matrix (*)(float x, float y, float z, bool mirrored);

// Left opaque, right mirrored, in the middle half transparent and nearer,
// their fronts `front` blocks before the placed origin; and a small marker on
// the screen at (24, 20). Lit from the front over a black sky.
template <class Model>
std::vector<uint8_t> drawFourInstances(RendererRig& rig, gfx::BasicDrawList<Model>& worldList,
                                       gfx::BasicDrawList<Model>& screenList, Model* model, Placement place,
                                       float front, const Vector3f& markerTurn)
{
    gfx::D3D11Renderer& r = *rig.renderer;
    const Matrix projection = gameProjection();
    r.screenWidth = width;
    r.screenHeight = height;
    r.projectionMatrix = projection;
    r.setMatrices(Matrix(), Matrix(), projection);
    r.setFogDistance(1e6f);
    r.setFogAngle(80);
    r.setLight({0.9f, 0.9f, 0.8f, 1}, {0.3f, 0.3f, 0.35f, 1}, Vector3f(0.4f, 0.5f, 1.0f), {0.2f, 0.2f, 0.25f, 1});
    const Vector4f black(0, 0, 0, 1);
    r.setSkyColors(black, black, black, black);

    const Vector4f white(1, 1, 1, 1);
    worldList.addSprite(model, place(-16, -4, 20 + front, false), white, 1, 0, 0, 0, 0);
    worldList.addMirroredSprite(model, place(8, -4, 20 + front, true), white, 1, 0, 0, 0, 0);
    worldList.addSprite(model, place(-4, -4, 16 + front, false), white, 0.5f, 0, 0, 0, 0);
    screenList.addMarker(model, 24, 20, markerTurn, 0.01f, white, 0, 0, 0);
    r.drawDrawList(worldList, gfx::passZoneLights);
    r.drawTranslucentList(worldList, gfx::passZoneLights);
    r.setProjectionMatrix(projection);
    r.drawDrawList(screenList, gfx::passOnScreen);
    return rig.swapChain->readPixels();
}

// The middles of the fronts: the mirrored instance shows the same face, so
// mode 1 removed the right winding; the translucent one is half of it over
// black; the marker shows it too. Returns the left one.
Rgba expectFourInstances(RendererRig& rig, const std::vector<uint8_t>& image, int tolerance)
{
    const Matrix projection = gameProjection();
    const auto [lx, ly] = pixelOf(projection, Vector3f(-12, 0, 20));
    const auto [rx, ry] = pixelOf(projection, Vector3f(12, 0, 20));
    const auto [mx, my] = pixelOf(projection, Vector3f(0, 0, 16));
    const Rgba left = rig.pixel(image, lx, ly), right = rig.pixel(image, rx, ry), middle = rig.pixel(image, mx, my);
    expectNear(right, left, tolerance, "mirrored");
    const Rgba half{uint8_t(left[0] / 2), uint8_t(left[1] / 2), uint8_t(left[2] / 2), 255};
    expectNear(middle, half, tolerance, "translucent");
    expectNear(rig.pixel(image, 24, 20), left, tolerance, "marker");
    EXPECT_EQ(rig.pixel(image, width / 2, 5), (Rgba{0, 0, 0, 255}));
    return left;
}

TEST(DrawListPixels, ModelsDrawnThroughListsShowOpaqueMirroredTranslucentAndOnScreen)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, width, height);
    QuadModel model;
    figure(model, *rig.graphics);
    gfx::BasicDrawList<QuadModel> worldList, screenList;
    const auto image = drawFourInstances(rig, worldList, screenList, &model, placed, 0, Vector3f());
    const Rgba nose = expectFourInstances(rig, image, 2);
    EXPECT_GT(int(nose[0]), 2 * int(nose[2])) << "red";
    const Matrix projection = gameProjection();
    // The plates' yellow beside the noses.
    const auto [px, py] = pixelOf(projection, Vector3f(-15.5f, 3.5f, 22));
    const Rgba plate = rig.pixel(image, px, py);
    EXPECT_GT(int(plate[1]), int(plate[2]) + 40) << "yellow";
    EXPECT_EQ(rig.pixel(image, 24, 30), (Rgba{0, 0, 0, 255})) << "the marker is small";
}

// An 8-block voxel cube standing on z: blue below, a white band, green
// above, with a yellow patch in the middle of its +y side. Symmetric in x.
std::unique_ptr<zarn::Sprite> voxelFigure(gfx::Graphics& graphics)
{
    constexpr int n = 8;
    std::vector<uint8_t> rgb;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const bool patch = y == n - 1 && x >= 2 && x <= 5 && z >= 2 && z <= 5;
                const uint8_t* colour;
                static const uint8_t blue[3] = {40, 60, 200}, white[3] = {230, 230, 230}, green[3] = {50, 180, 60},
                                     yellow[3] = {240, 200, 30};
                colour = patch ? yellow : z < 3 ? blue : z < 5 ? white : green;
                rgb.insert(rgb.end(), colour, colour + 3);
            }
    auto sprite = std::make_unique<zarn::Sprite>(&graphics, false);
    sprite->setVoxels(n, n, n, rgb.data(), false);
    return sprite;
}

// Standing up with its +y side to the camera: model z is up (view y), model
// y comes toward the viewer (view −z).
Matrix standing(float x, float y, float z, bool mirrored)
{
    Matrix m;
    m.translate(x, y, z);
    if (mirrored) {
        m.translate(8, 0, 0);
        m.scale(-1, 1, 1);
    }
    m.rotateX(-90);
    return m;
}

TEST(DrawListPixels, VoxelModelsThroughTheRenderersOwnListsAreWrittenToAPicture)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, width, height);
    gfx::D3D11Renderer& r = *rig.renderer;
    const std::unique_ptr<zarn::Sprite> figure = voxelFigure(*rig.graphics);
    ASSERT_TRUE(figure->bindBuffers());
    r.worldList.clear();
    r.screenList.clear();
    const auto image = drawFourInstances(rig, r.worldList, r.screenList, figure.get(), standing, 8,
                                         Vector3f(-90, 0, 0));
    const std::string path = "draw_list_models.png";
    EXPECT_TRUE(writePngPicture(path, image, width, height)) << path;
    std::printf("drawn models written to %s\n", path.c_str());

    // The yellow patch in the middle of each front side.
    const Rgba patch = expectFourInstances(rig, image, 3);
    EXPECT_GT(int(patch[1]), int(patch[2]) + 40) << "yellow";
    const Matrix projection = gameProjection();
    const int lx = pixelOf(projection, Vector3f(-12, 0, 20)).first;
    // Green above the patch, blue below it.
    const Rgba top = rig.pixel(image, lx, pixelOf(projection, Vector3f(-12, 3.5f, 20)).second);
    const Rgba bottom = rig.pixel(image, lx, pixelOf(projection, Vector3f(-12, -3.5f, 20)).second);
    EXPECT_GT(int(top[1]), int(top[2]) + 30) << "green";
    EXPECT_GT(int(bottom[2]), int(bottom[0]) + 30) << "blue";
}

// A ragged 7 × 6 × 5 block, every voxel coloured by its place: faces look
// every way from many planes, and any face left out wrongly shows.
std::unique_ptr<zarn::Sprite> raggedFigure(gfx::Graphics& graphics)
{
    constexpr int nx = 7, ny = 6, nz = 5;
    std::vector<uint8_t> rgb;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const bool filled = z == 0 || (x * 3 + y * 5 + z * 7) % 4 != 0;
                const uint8_t colour[3] = {uint8_t(filled ? 40 + 30 * x : 0), uint8_t(filled ? 40 + 35 * y : 0),
                                           uint8_t(filled ? 40 + 40 * z : 0)};
                rgb.insert(rgb.end(), colour, colour + 3);
            }
    auto sprite = std::make_unique<zarn::Sprite>(&graphics, false);
    sprite->setVoxels(nx, ny, nz, rgb.data(), false);
    return sprite;
}

// Each model leaves out its faces turned away from the eye only where the
// pass asks it to: the picture must stay what drawing every face gives,
// for opaque, mirrored and translucent instances turned every way, from
// eyes around and inside them, with fewer triangles asked.
TEST(DrawListPixels, LeavingOutModelFacesTurnedAwayKeepsThePicture)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, width, height);
    gfx::D3D11Renderer& r = *rig.renderer;
    const std::unique_ptr<zarn::Sprite> figure = raggedFigure(*rig.graphics);
    const Matrix projection = gameProjection();
    r.screenWidth = width;
    r.screenHeight = height;
    r.projectionMatrix = projection;
    r.setFogDistance(1e6f);
    r.setFogAngle(80);
    r.setLight({0.9f, 0.9f, 0.8f, 1}, {0.3f, 0.3f, 0.35f, 1}, Vector3f(0.4f, 0.5f, 1.0f), {0.2f, 0.2f, 0.25f, 1});
    const Vector4f black(0, 0, 0, 1);
    r.setSkyColors(black, black, black, black);

    // Turned about each axis and at a slant, scaled unevenly and mirrored;
    // every third one translucent.
    r.worldList.clear();
    const Vector4f white(1, 1, 1, 1);
    for (int i = 0; i < 12; ++i) {
        Matrix m;
        m.translate(float(i % 4) * 9.0f - 14.0f, float(i / 4) * 8.0f - 10.0f, 24.0f + float(i % 3) * 6.0f);
        m.rotateX(float(i) * 37.0f);
        m.rotateY(float(i) * 71.0f + 15.0f);
        m.rotateZ(float(i) * 113.0f);
        m.scale(0.8f + 0.1f * float(i % 3), 1.0f, 1.2f - 0.1f * float(i % 2));
        m.translate(-3.5f, -3.0f, -2.5f);
        const float alpha = i % 3 == 2 ? 0.6f : 1.0f;
        if (i % 4 == 1) {
            m.scale(-1, 1, 1);
            r.worldList.addMirroredSprite(figure.get(), m, white, alpha, 0, 0, 0, 0);
        } else {
            r.worldList.addSprite(figure.get(), m, white, alpha, 0, 0, 0, 0);
        }
    }
    // One the eye stands inside, crossing the near plane.
    Matrix around;
    around.translate(-3.0f, -2.0f, -2.0f);
    r.worldList.addSprite(figure.get(), around, white, 1, 0, 0, 0, 0);

    struct Eye {
        Vector3f at;
        float pitch, yaw;
    };
    const Eye eyes[] = {{{0, 0, 0}, 0, 0}, {{6, -5, 10}, 20, -15}, {{-9, 7, 45}, -10, 170}, {{1, 1, 60}, 35, 200}};
    auto draw = [&](bool leaveOut, uint64_t& triangles) {
        const float clear[4] = {0, 0, 0, 1};
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), clear);
        rig.context().clearDepth(rig.depth, 1.0f);
        r.leaveOutFacesTurnedAway = leaveOut;
        const uint64_t before = rig.context().stats().indicesRequested;
        r.setMatrices(Matrix(), r.viewMatrix, projection);
        r.drawDrawList(r.worldList, gfx::passZoneLights | gfx::passFacingEye);
        r.drawTranslucentList(r.worldList, gfx::passZoneLights | gfx::passFacingEye);
        triangles = (rig.context().stats().indicesRequested - before) / 3;
        return rig.swapChain->readPixels();
    };
    for (const Eye& eye : eyes) {
        SCOPED_TRACE(testing::Message() << eye.at.x << " " << eye.at.y << " " << eye.at.z);
        Matrix view;
        view.rotateX(eye.pitch);
        view.rotateY(eye.yaw);
        view.translate(-eye.at.x, -eye.at.y, -eye.at.z);
        r.viewMatrix = view;
        uint64_t kept = 0, all = 0;
        const std::vector<uint8_t> leftOut = draw(true, kept);
        const std::vector<uint8_t> whole = draw(false, all);
        size_t drawnPixels = 0;
        for (size_t p = 0; p < whole.size(); p += 4)
            drawnPixels += whole[p] + whole[p + 1] + whole[p + 2] > 0;
        EXPECT_GT(drawnPixels, whole.size() / 4 / 20) << "the models are in view";
        EXPECT_TRUE(leftOut == whole) << "the pictures differ";
        EXPECT_LT(kept, all * 3 / 4);
    }
    r.leaveOutFacesTurnedAway = true;
}

} // namespace

namespace {

// The library's interface over the frame: a square drawn by a node's shape.
class OverlaySquare : public quoral::Shape {
public:
    OverlaySquare(quoral::Engine* engine, float x0, float y0, float x1, float y1, const Vector4f& colour)
        : Shape(engine, u"overlay"), drawing(engine->createDrawing())
    {
        drawing->positions = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        drawing->texCoords.assign(4, quoral::Vector2f(0, 0));
        drawing->colors.assign(4, colour);
        drawing->indices = {0, 1, 2, 0, 3, 2};
        drawing->update();
    }
    ~OverlaySquare() override { delete drawing; }
    void draw(quoral::Node* node) override { drawing->draw(node, Vector4f(1, 1, 1, 1)); }
    quoral::Drawing* drawing;
};

// The renderer's widget pass draws the library engine's scene on top of the
// voxel frame, through the hook the engine installs when it starts.
TEST(DrawListPixels, LibraryNodeIsDrawnOverTheVoxelFrame)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, width, height);
    gfx::installEngineRender(nullptr);
    quoral::D3D11Engine library(*rig.device, rig.context());
    library.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(library.initialize());
    ASSERT_NE(gfx::engineRender(), nullptr);
    library.root->display->visibility.currentValue() = 1;
    // Over the left half of the frame, a translucent cyan square.
    library.createNode(nullptr, new OverlaySquare(&library, 0, 0, width / 2, height, Vector4f(0, 1, 1, 0.5f)), nullptr,
                       library.root, u"overlay");

    const std::unique_ptr<zarn::Sprite> figure = voxelFigure(*rig.graphics);
    ASSERT_TRUE(figure->bindBuffers());
    gfx::BasicDrawList<zarn::Sprite> worldList, screenList;
    const auto frame = drawFourInstances(rig, worldList, screenList, figure.get(), standing, 8, Vector3f(-90, 0, 0));
    rig.renderer->libraryEngine = &library;
    rig.renderer->drawWidgets();
    const auto image = rig.swapChain->readPixels();
    rig.renderer->libraryEngine = nullptr;
    gfx::installEngineRender(nullptr);

    // The game's projection mirrors x: the model at x = 12 is on the left of the screen.
    const Matrix projection = gameProjection();
    const auto [lx, ly] = pixelOf(projection, Vector3f(12, 0, 20));
    const auto [rx, ry] = pixelOf(projection, Vector3f(-12, 0, 20));
    ASSERT_LT(lx, width / 2);
    ASSERT_GT(rx, width / 2);
    // Half the cyan over the left model's patch, the right model untouched.
    const Rgba before = rig.pixel(frame, lx, ly), after = rig.pixel(image, lx, ly);
    expectNear(after, Rgba{uint8_t(before[0] / 2), uint8_t((before[1] + 255) / 2), uint8_t((before[2] + 255) / 2), 255},
               2, "covered model");
    EXPECT_EQ(rig.pixel(image, rx, ry), rig.pixel(frame, rx, ry));
    expectNear(rig.pixel(image, 5, height - 5), Rgba{0, 128, 128, 255}, 2, "covered sky");
}

} // namespace
