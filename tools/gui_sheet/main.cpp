// Draws the interface's scene files onto one contact sheet through the scene
// library's own renderer, offscreen on Mesa:
//   gui_sheet [--content FOLDER] [--out FILE.png]
// Every template, part of the heads-up display, life bar and marker of
// "gui.qrx" and "quest-tag.qrx", every icon of "icons.qrx" and the cursor of
// "cursor.qrx" stands in a cell of its own under its name, in the interface
// font "resource1.dat"; the panels are shown again stretched to the sizes of
// the game's screens. The content folder is found as the programs find it.
#include "platform/files/content_folder.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/offscreen_surface.h"
#include "platform/gpu/swap_chain.h"
#include "platform/text/utf16.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace quoral;

namespace {

// Every size below is in pixels of this sheet, which is also the size of the back buffer and of
// the PNG. Rows are laid downwards without a check against the height, so a larger set of cells
// needs a larger sheetHeight.
constexpr int sheetWidth = 1600;
constexpr int sheetHeight = 2050;

// A cursor that fills the sheet in rows from left to right: x and y are the corner of the next
// cell, rowHeight the tallest cell of the open row. The nodes it makes hang under engine.root,
// apart from text given another parent.
struct Sheet {
    D3D11Engine& engine;
    float x = 20, y = 20;
    float rowHeight = 0;

    std::u16string wide(const std::string& s) { return platform::text::utf16FromUtf8(s); }

    // Headings and titles pass flags 0 with px at their left edge; cell labels pass 1 with px at
    // the middle of the cell.
    Node* text(Node* parent, const std::string& s, float px, float py, float size,
               const Vector4f& colour, int32_t flags)
    {
        // The outline layer, then the fill over it.
        auto layer = [&](float stroke) {
            TextShape* shape = engine.createTextShape(u"", wide(s));
            shape->pixelSize = size;
            shape->strokeRadius = stroke;
            shape->fontName = u"resource1.dat";
            shape->flags = flags;
            shape->colors.currentValue() = colour;
            shape->strokeColors.currentValue() = Vector4f(0, 0, 0, 1);
            shape->optionFlags |= textOptionPixelMode;
            // The fields above are set directly, so the shape is rebuilt only after the last of
            // them.
            shape->rebuild(true);
            return shape;
        };
        // The outline is 3 wide from size 16 up and 2 below, so a heading of 22 gets 3 and a label
        // of 11 gets 2. The fill is a child of the outline's node, and placing that one node moves
        // both.
        Node* n = engine.createNode(nullptr, layer(size >= 16 ? 3 : 2), nullptr, parent, u"");
        engine.createNode(nullptr, layer(0), nullptr, n, u"");
        n->transformation->translation.currentValue() = Vector2f(px, py);
        n->transformation->update(true);
        return n;
    }

    void heading(const std::string& s)
    {
        // Closes the open row first, so the heading starts below its cells and labels. On a fresh
        // sheet y goes from 20 to 56, with the text placed at 44.
        newRow();
        text(engine.root, s, 20, y + 24, 22, Vector4f(1, 0.8f, 0.5f, 1), 0);
        y += 36;
    }

    void newRow()
    {
        // An x still at 20 means that the row holds no cell, so two calls in a row leave no gap.
        // The 26 has to cover the label, which cell() places 14 below the cell: a row 90 high at y
        // 56 puts the next at 172.
        if (x > 20) {
            y += rowHeight + 26;
            x = 20;
        }
        rowHeight = 0;
    }

    // The node, taken out of its scene, fitted into a cell of the given size
    // with its name under it.
    // A fixed scale above 0 replaces the fitting, for widgets whose stretched
    // frame their bounds do not show.
    void cell(Node* node, float width, float height, const std::string& label,
              float fixedScale = 0, float largest = 1)
    {
        // The right margin is 20 like the left. Cells 130 wide step by 142, so eleven fit in a
        // row: the last starts at 1440 and ends at 1570, within 1580.
        if (x + width > sheetWidth - 20)
            newRow();
        // The frame carries the scale and the place on the sheet, so the node's own deformation
        // stays as it was. Reparenting removes the node from its former parent's children, so
        // callers must not be walking that list.
        Node* frame = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"");
        node->setParent(frame);
        // The place the node had in its scene is dropped before the bounds are taken; the frame
        // alone decides where it stands.
        node->transformation->translation.currentValue() = Vector2f(0, 0);
        node->transformation->update(true);
        Vector2f lower(0, 0), upper(0, 0);
        const bool bounded = node->getBounds(lower, upper);
        const float w = bounded ? upper.x - lower.x : 0, h = bounded ? upper.y - lower.y : 0;
        // A node without bounds, or with an empty side, keeps scale 1. Otherwise the tighter side
        // decides, with 4 pixels of margin all round and largest as the cap: 400 by 100 in a cell
        // of 130 by 90 gives min(1, 0.305, 0.82) = 0.305.
        float scale = 1;
        if (fixedScale > 0)
            scale = fixedScale;
        else if (w > 0 && h > 0)
            scale = std::min({largest, (width - 8) / w, (height - 8) / h});
        Transformation* t = frame->transformation;
        t->deformation.currentValue().setIdentity();
        t->deformation.currentValue().scaleXY(scale, scale);
        // With a fixed scale the node's origin lands on the cell's corner. Otherwise its box is
        // centred, and taking off lower * scale allows for a box that does not start at the
        // origin: from -10 to 10 at scale 1 in a cell of 130 at x 20, the origin goes to 85, the
        // cell's middle.
        t->translation.currentValue() =
            fixedScale > 0 ? Vector2f(x, y)
                           : Vector2f(x + (width - w * scale) * 0.5f - lower.x * scale,
                                      y + (height - h * scale) * 0.5f - lower.y * scale);
        t->update(true);
        text(engine.root, label, x + width * 0.5f, y + height + 14, 11, Vector4f(0.8f, 0.85f, 0.9f, 1),
             1);
        x += width + 12;
        rowHeight = std::max(rowHeight, height);
    }
};

// The pixels must be tightly packed RGBA rows, top row first, width * height * 4 bytes in all: the
// stride of 0 has libpng work out the row length from the width. False when the file cannot be
// written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

std::string utf8(const std::u16string& s)
{
    std::string out;
    // Only ASCII passes unchanged. Each other UTF-16 unit becomes one question mark, so a
    // surrogate pair gives two.
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Sample texts and bar fills, so that the parts show what they hold in play.
void fillSamples(Node* gui)
{
    // Each entry names a part of the scene, the text child inside it and the sample to show; a
    // part that the scene lacks is skipped.
    const struct {
        const char16_t* part;
        const char16_t* child;
        const char16_t* text;
    } samples[] = {
        {u"hpbar", u"text", u"84/120"},          {u"mpbar", u"text", u"62/100"},
        {u"castbar", u"name", u"Fireball"},      {u"levelinfo", u"xp", u"240/800"},
        {u"location", u"name", u"Whispering Vale"}, {u"location", u"detail", u"Ruins of Aldmoor"},
        {u"quickbutton", u"name", u"Q"},         {u"quickbutton", u"count", u"3"},
        {u"quickbutton", u"info", u"Potion"},    {u"selector", u"name", u"Healing Potion"},
        {u"selector", u"count", u"3"},           {u"equipmentboxright", u"info", u"Left\nWeapon"},
        {u"equipmentboxleft", u"info", u"Right\nWeapon"}, {u"combopoints", u"count", u"  12 HITS"},
    };
    for (const auto& s : samples)
        if (Node* part = gui->find(s.part))
            part->setText(s.child, s.text, true);
    for (const char16_t* bar : {u"enemylifebar", u"friendlifebar", u"staticlifebar",
                                u"neutrallifebar", u"enemylifebar:small", u"friendlifebar:small",
                                u"staticlifebar:small", u"neutrallifebar:small"}) {
        Node* tag = gui->find(bar);
        if (!tag)
            continue;
        tag->setText(u"rarename", u"Grimtooth", true);
        tag->setText(u"info", u"LV 12 Goblin", true);
        tag->setText(u"faction", u"[Weapon Vendor]", true);
        tag->setText(u"text", u"84/120", true);
        // Seven tenths of the hit points; a small tag shows its bar alone.
        if (Node* empty = tag->find(u"bar2")) {
            // The sample text reads 84/120, which is 0.7, so the piece for the missing points is
            // scaled to 0.3 of its width.
            empty->transformation->deformation.currentValue().scaleXY(0.3f, 1);
            empty->transformation->update(true);
        }
        // The small tags got the same texts as the large ones above; here their lines are hidden
        // again, all but the bar's own text.
        if (std::u16string(bar).find(u":small") != std::u16string::npos)
            for (const char16_t* hidden : {u"rarename", u"info", u"faction"})
                if (Node* n = tag->find(hidden))
                    n->setVisible(false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string content;
    std::string out = "gui_sheet.png";
    // An option given last without its value fails the i + 1 test and ends in the usage message,
    // as an unknown word does.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else {
            std::cerr << "usage: gui_sheet [--content FOLDER] [--out FILE.png]\n";
            return 2;
        }
    }
    if (content.empty())
        content = std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string();

    auto surface = platform::gpu::OffscreenSurface::create();
    if (!surface) {
        std::cerr << "no offscreen OpenGL context\n";
        return 1;
    }
    platform::gpu::Device device(*surface);
    platform::gpu::SwapChain swapChain(device, sheetWidth, sheetHeight, 4);
    // The depth buffer takes its sample count from the swap chain, because the attachments of one
    // framebuffer must agree in it.
    platform::gpu::DepthStencil* depth =
        device.createDepthStencil(sheetWidth, sheetHeight, swapChain.sampleCount());
    platform::gpu::Context& context = device.immediateContext();
    context.setRenderTarget(swapChain.backBuffer(), depth);
    context.setViewport({0, 0, float(sheetWidth), float(sheetHeight), 0, 1});
    const float background[4] = {0.16f, 0.2f, 0.24f, 1};
    context.clearRenderTarget(swapChain.backBuffer(), background);
    context.clearDepth(depth, 1.0f);

    // A scene file that does not load sets this to 1 and the run goes on, so the sheet is still
    // drawn from the files that did load.
    int status = 0;
    {
        // The engine lives in this inner block so that it is gone before the depth buffer it draws
        // with is released below.
        D3D11Engine engine(device, context);
        engine.viewport = Vector4i(0, 0, sheetWidth, sheetHeight);
        if (!engine.initialize()) {
            std::cerr << "the library's renderer does not start\n";
            return 1;
        }
        engine.setViewport(0, 0, sheetWidth, sheetHeight, true);
        // The interface font lies beside the scene files.
        engine.fontEngine->addFontFolder(platform::text::utf16FromUtf8(content));
        engine.fontEngine->addFontFolder(systemFontFolder);
        Sheet sheet{engine};
        // Loads one file under a holder of its own. The holder comes back even after a failure,
        // just without the file's contents, so callers can use it without a null check.
        auto load = [&](const char* file, int32_t flags) -> Node* {
            Node* holder = engine.createNode(nullptr, nullptr, nullptr, nullptr, u"");
            const std::string path = content + "/" + file;
            try {
                if (!engine.load(sheet.wide(path), holder, flags)) {
                    std::cerr << path << " does not open\n";
                    status = 1;
                }
            } catch (const IOException& e) {
                std::cerr << e.message() << "\n";
                status = 1;
            }
            return holder;
        };
        Node* gui = load("gui.qrx", 0x20);
        // Hung under gui, so that lookups and the walk over gui's children take in both files.
        load("quest-tag.qrx", 0x20)->setParent(gui);
        Node* icons = load("icons.qrx", 0x20);
        Node* cursor = load("cursor.qrx", 0);
        engine.refreshLayout();

        // This has to come before the cells: cell() moves parts out of gui, where fillSamples
        // looks for them, and the copies made below carry over what is set here.
        fillSamples(gui);

        sheet.heading("Screens (the panel template stretched to each screen's size)");
        const struct {
            const char* title;
            float w, h;
        } screens[] = {{"Inventory", 400, 290}, {"Crafting", 400, 285}, {"Recipe", 400, 274},
                       {"Options", 450, 560},  {"Controls", 500, 600}, {"Multiplayer", 400, 600},
                       {"Speech", 320, 180},   {"Identify", 350, 285}, {"Upgrade", 500, 450},
                       {"Question", 300, 200}, {"System", 150, 150},   {"Style", 300, 330}};
        if (Node* panel = gui->find(u"blackwidget")) {
            for (const auto& s : screens) {
                // A copy for each screen, since stretching and cell() both change the node. The
                // template itself stays in gui for the inventory below and for its own cell.
                Node* copy = panel->deepCopy(nullptr);
                if (copy->widget)
                    copy->widget->setSizeXY(s.w, s.h, true);
                // The title is a child of the copy, so it shrinks with the panel: size 12 at 0.45
                // shows as 5.4 pixels.
                sheet.text(copy, s.title, 15, 25, 12, Vector4f(1, 0.8f, 0.5f, 1), 0);
                // The cell has the panel's scaled size, so 400 by 290 takes 180 by 130.5, while
                // the label gives the full size.
                sheet.cell(copy, s.w * 0.45f, s.h * 0.45f,
                           std::string(s.title) + " " + std::to_string(int(s.w)) + "x" +
                               std::to_string(int(s.h)),
                           0.45f);
            }
        }

        // The inventory as the interface lays it out: tabs with their icons
        // above the panel, the grid of cells, the scroll and land arrows.
        if (Node* panel = gui->find(u"blackwidget")) {
            Node* screen = panel->deepCopy(nullptr);
            screen->widget->setSizeXY(400, 290, true);
            // Copies a named template into the screen at a place in the panel's own units; null
            // when gui has no such part, so an absent part leaves a gap and nothing more.
            auto put = [&](const char16_t* name, float px, float py) -> Node* {
                Node* source = gui->find(name);
                if (!source)
                    return nullptr;
                Node* copy = source->deepCopy(screen);
                copy->transformation->translation.currentValue() = Vector2f(px, py);
                copy->transformation->update(true);
                return copy;
            };
            const char16_t* tabIcons[] = {u"equipment",   u"questitems", u"consumables",
                                          u"ingredients", u"pets",       u"artifacts"};
            for (int k = 0; k < 6; ++k) {
                // The tabs stand 42 apart, the last at 214, and the negative y lifts them above
                // the panel's top edge.
                Node* tab = put(u"tab", 4 + 42.0f * float(k), -37);
                Node* well = tab ? tab->find(u"background") : nullptr;
                Node* icon = icons->find(tabIcons[k]);
                if (!well || !icon)
                    continue;
                Node* fitted = icon->clone(well);
                // The clone gets a transformation of its own before it is changed, so that scaling
                // it here leaves the icon in icons as it was for its own cell further down.
                fitted->makeTransformationUnique();
                Transformation* t = fitted->transformation;
                t->deformation.currentValue().setIdentity();
                // An icon 32 units across comes out 26 across.
                t->deformation.currentValue().scaleXY(26.0f / 32, 26.0f / 32);
                t->translation.currentValue() = Vector2f(7, 4);
                t->update(true);
                if (k == 0)
                    tab->find(u"frame")->display->fill.currentValue() = Vector4f(0, 1, 0, 1);
            }
            // Two columns 175 apart and five rows 45 apart; the last box stands at 185, 220.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 2; ++c)
                    if (Node* cellNode = put(u"wideitembox", 10 + 175.0f * float(c), 40 + 45.0f * float(r)))
                        cellNode->display->fill.currentValue() = Vector4f(1, 1, 1, 0.25f);
            put(u"upbutton", 370, 10);
            put(u"downbutton", 370, 260);
            if (Node* thumb = put(u"scrollbutton", 372, 35))
                thumb->widget->setSizeXY(20, 90, true);
            put(u"leftbutton", 15, 265);
            put(u"rightbutton", 340, 265);
            sheet.text(screen, "Equipment", 15, 25, 12, Vector4f(1, 0.8f, 0.5f, 1), 0);
            // The cell is 340 units high for a panel of 290: the other 50 make room for the tabs
            // above it and a little space below.
            sheet.cell(screen, 400 * 0.8f, 340 * 0.8f, "The inventory, laid out", 0.8f);
            // This must follow cell(), which sets the translation to zero and puts the origin on
            // the cell's corner. Moved down by 40, the tabs at -37 begin 3 units below that corner
            // and the panel ends at 330 of the 340.
            screen->transformation->translation.currentValue() = Vector2f(0, 40);
            screen->transformation->update(true);
        }

        sheet.heading("gui.qrx and quest-tag.qrx");
        // A copy of the list, because each cell() call takes a node out of gui->children, which
        // would upset a loop over the list itself. The lists of markers, icons and cursors below
        // are copied for the same reason.
        std::vector<Node*> parts(gui->children.begin(), gui->children.end());
        Node* markers = nullptr;
        for (Node* part : parts) {
            if (part->name == u"markers") {
                // Set aside here, as the markers get a section and cells of their own.
                markers = part;
                continue;
            }
            // A banner rests folded away: fit it as its sequence shows it.
            Node* folded = part->name == u"location" ? part->find(u"banner") : part;
            if (folded && (part->name == u"location" || part->name == u"missiontag-white")) {
                // Unfolded before cell() measures it; the bounds of a folded banner would give the
                // wrong scale.
                folded->transformation->deformation.currentValue().setIdentity();
                folded->transformation->update(true);
            }
            sheet.cell(part, 130, 90, utf8(part->name));
        }
        if (markers) {
            sheet.heading("World map markers");
            std::vector<Node*> list(markers->children.begin(), markers->children.end());
            // Small markers may grow, up to 1.4 times: one 20 units square could fill the cell at
            // 1.8 but stops at 28 pixels.
            for (Node* m : list)
                sheet.cell(m, 60, 44, utf8(m->name), 0, 1.4f);
        }

        sheet.heading("icons.qrx and cursor.qrx");
        std::vector<Node*> iconList(icons->children.begin(), icons->children.end());
        // For a square icon the height decides: 32 units in a cell 52 high give 44 / 32 = 1.375,
        // well under the cap of 2.5.
        for (Node* icon : iconList)
            sheet.cell(icon, 100, 52, utf8(icon->name), 0, 2.5f);
        std::vector<Node*> cursors(cursor->children.begin(), cursor->children.end());
        for (Node* c : cursors)
            sheet.cell(c, 80, 52, utf8(c->name), 0, 1.5f);

        // The animated parts a moment into their sequences.
        for (const auto& [name, sequence] :
             {std::pair{u"location", u"location"}, {u"combopoints", u"hit"},
              {u"missiontag-white", u"show"}})
            if (Node* n = engine.root->find(name))
                n->setSequence(sequence, 0);
        // The sequences were started on nodes found from engine.root, since the cells have moved
        // them out of gui by now. Time then runs in eight steps of 100, 800 in all, before the
        // single frame is drawn.
        for (int step = 0; step < 8; ++step)
            engine.advance(100);

        engine.beginFrame();
        engine.render();
        const std::vector<uint8_t> image = context.readPixels(swapChain.backBuffer());
        if (!writePng(out, image, sheetWidth, sheetHeight)) {
            std::cerr << out << " cannot be written\n";
            status = 1;
        }
    }
    // Released only now that the block above has ended the engine.
    depth->release();
    return status;
}
