// Lays pictures of the game's screens side by side in one picture, each made
// smaller by a whole factor, row by row in the order given:
//
//   screen_sheet --out sheet.png [--columns 4] [--shrink 4] a.png b.png …
//
// A picture that does not read is reported and its cell left empty.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// rgb holds width × height × 3 bytes with no padding between rows. A default Picture is empty, so
// placeShrunk copies nothing from it.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first
};

bool readPicture(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set before PNG_IMAGE_SIZE, which works from the format; libpng then converts grey, palette
    // or 16-bit files to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // With no background given, see-through pixels are blended onto what the buffer holds, here
    // the zeros from resize, so they come out black.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Each cell of the sheet is the mean of a shrink × shrink square.
void placeShrunk(const Picture& from, int shrink, Picture& sheet, int left, int top, int cellWidth, int cellHeight)
{
    // Only whole squares count: a picture 10 wide shrunk by 4 fills two columns, and its last 2
    // pixels are dropped.
    for (int y = 0; y < cellHeight && (y + 1) * shrink <= from.height; ++y)
        for (int x = 0; x < cellWidth && (x + 1) * shrink <= from.width; ++x)
            for (int c = 0; c < 3; ++c) {
                // At the largest shrink main allows, 64, the sum reaches at most 64 × 64 × 255 =
                // 1,044,480, well inside an int.
                int sum = 0;
                for (int dy = 0; dy < shrink; ++dy)
                    for (int dx = 0; dx < shrink; ++dx)
                        sum += from.rgb[(size_t(y * shrink + dy) * size_t(from.width) + size_t(x * shrink + dx)) * 3 +
                                        size_t(c)];
                sheet.rgb[(size_t(top + y) * size_t(sheet.width) + size_t(left + x)) * 3 + size_t(c)] =
                    uint8_t(sum / (shrink * shrink));
            }
}

int usage()
{
    std::fprintf(stderr, "usage: screen_sheet --out sheet.png [--columns n] [--shrink n] picture.png ...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    int columns = 4, shrink = 4;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only with a word after it; as the last argument it is taken for a
        // picture path. atoi gives 0 for text that is no number, which the check below refuses.
        if ((a == "--out" || a == "--columns" || a == "--shrink") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (a == "--out")
                out = value;
            else
                (a == "--columns" ? columns : shrink) = std::atoi(value.c_str());
        } else {
            paths.push_back(a);
        }
    }
    if (out.empty() || paths.empty() || columns < 1 || shrink < 1 || shrink > 64)
        return usage();

    std::vector<Picture> pictures(paths.size());
    int cellWidth = 0, cellHeight = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!readPicture(paths[i], pictures[i])) {
            std::fprintf(stderr, "%s does not read as a PNG picture\n", paths[i].c_str());
            continue;
        }
        cellWidth = std::max(cellWidth, pictures[i].width / shrink);
        cellHeight = std::max(cellHeight, pictures[i].height / shrink);
    }
    // Zero when no picture was read, or those read were all narrower than shrink.
    if (cellWidth == 0)
        return 1;
    constexpr int gap = 4;
    // Rounds up, so five pictures in four columns take (5 + 3) / 4 = 2 rows.
    const int rows = int((paths.size() + size_t(columns) - 1) / size_t(columns));
    const int across = std::min(columns, int(paths.size()));
    Picture sheet;
    // One gap more than there are cells, for a border on both sides: three cells 100 wide give 300
    // + 16 = 316.
    sheet.width = across * cellWidth + (across + 1) * gap;
    sheet.height = rows * cellHeight + (rows + 1) * gap;
    sheet.rgb.assign(size_t(sheet.width) * size_t(sheet.height) * 3, 24);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The place comes from the index in paths, so a picture that failed does not shift the
        // later ones.
        const int left = gap + int(i % size_t(columns)) * (cellWidth + gap);
        const int top = gap + int(i / size_t(columns)) * (cellHeight + gap);
        placeShrunk(pictures[i], shrink, sheet, left, top, cellWidth, cellHeight);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(sheet.width);
    image.height = uint32_t(sheet.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, out.c_str(), 0, sheet.rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s cannot be written\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d pictures, %d × %d\n", out.c_str(), int(paths.size()), sheet.width, sheet.height);
    return 0;
}
