#include "render/frame/cloud_pass.h"
#include "render/frame/offscreen_world_view.h"
#include "view_options.h"
#include "render/device/d3d11_renderer.h"
#include "world/world.h"
#include "world/zone.h"

#include <png.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

bool writeRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::cerr << path << ": " << image.message << "\n";
        return false;
    }
    return true;
}

// What the zones drawn hold, and how many models the frame placed: a check
// that the scene was collected.
void printSceneCounts(gfx::OffscreenWorldView& view, const zarn::WorldPosition& centre, int32_t radius)
{
    size_t decorations = 0, objects = 0, items = 0, lightDecorations = 0, lightObjects = 0;
    const int32_t zx = zarn::fixedToZone(centre.x), zy = zarn::fixedToZone(centre.y);
    for (int32_t x = zx - radius; x <= zx + radius; ++x)
        for (int32_t y = zy - radius; y <= zy + radius; ++y)
            if (const zarn::Zone* zone = view.world().findZone(x, y)) {
                decorations += zone->decorations.size();
                objects += zone->objects.size();
                items += zone->groundItems.size();
                lightDecorations += zone->lightDecorations.size();
                lightObjects += zone->lightObjects.size();
            }
    const gfx::CloudPlan plan = gfx::planClouds(view.renderer());
    const size_t clouds = plan.opaque.size() + plan.near.size();
    size_t models = 0;
    for (const gfx::DrawList* list : {&view.renderer().worldList, &view.renderer().preWaterList}) {
        for (const auto& group : list->opaqueGroups)
            models += group.second.size();
        models += list->translucent.size();
    }
    std::cout << "zones hold " << decorations << " decorations, " << objects << " objects, " << items
              << " ground items (" << lightDecorations << " decorations and " << lightObjects
              << " objects that give light); " << models << " models placed, "
              << view.renderer().pointLights.size() << " point lights, " << clouds << " clouds" << std::endl;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<world_view::ViewOptions> options = world_view::parseOptions(argc, argv, std::cerr);
    if (!options)
        return 2;
    if (options->help) {
        world_view::printUsage(std::cout);
        return 0;
    }
    const world_view::ViewOptions& o = *options;
    auto view = gfx::OffscreenWorldView::open(o.width, o.height);
    if (!view) {
        std::cerr << "world_view: no offscreen OpenGL 4.5 context (EGL on Mesa is needed)\n";
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int64_t x = o.x, y = o.y;
    if (o.place) {
        zarn::World probe;
        probe.initialise(o.seed, "");
        const auto [rx, ry] = *o.place;
        const zarn::GridPoint c = probe.placeCentreOfRegion(rx, ry);
        x = c.x;
        y = c.y;
    }
    const zarn::WorldPosition centre{x * 65536, y * 65536, 0};
    view->prepare(o.seed, centre, o.radius);
    const double ground = view->world().terrainHeight(int32_t(x), int32_t(y), 0);
    const double z = o.z ? *o.z : std::max(ground, 0.0) + 24.0;

    gfx::ViewCamera camera;
    camera.position = {x * 65536, y * 65536, int64_t(std::llround(z * 65536.0))};
    camera.yaw = o.yaw;
    camera.pitch = o.pitch;
    const std::vector<uint8_t> pixels = view->draw(camera, double(o.hour) * 3600000.0);
    const double elapsed = secondsSince(start);

    const std::filesystem::path out(o.out);
    if (out.has_parent_path())
        std::filesystem::create_directories(out.parent_path());
    if (!writeRgbaPng(o.out, pixels, o.width, o.height))
        return 1;
    std::cout << o.out << ": seed " << o.seed << ", camera (" << x << ", " << y << ", " << z << "), yaw "
              << o.yaw << ", pitch " << o.pitch << ", hour " << o.hour << ", " << (2 * o.radius + 1) << " x "
              << (2 * o.radius + 1) << " zones, first picture in " << elapsed << " s" << std::endl;
    printSceneCounts(*view, centre, o.radius);
    return 0;
}
