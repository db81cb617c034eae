// Writes the game's model pack: one original .zud file for every base name
// of the model slot table, made from recipes chosen by what the name says,
// and a contact sheet of representative models.
//
//   model_pack --out <folder> [--sheet <file.png>]

#include "catalogue/model_slot_table.h"
#include "contact_sheet.h"
#include "recipes.h"
#include "render/models/model_file.h"
#include "tools/pack_file.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    std::string outFolder, sheet;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out")
            outFolder = argv[i + 1];
        else if (option == "--sheet")
            sheet = argv[i + 1];
    }
    if (outFolder.empty()) {
        std::fprintf(stderr, "usage: model_pack --out <folder> [--sheet <file.png>]\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(outFolder, error);
    std::set<std::string> done;
    int written = 0;
    for (const zarn::CatalogueRow& row : zarn::catalogueRows()) {
        if (!done.insert(row.baseName).second)
            continue;
        const model_pack::VoxelGrid model = model_pack::makeModel(row.baseName, row.plain);
        const std::vector<uint8_t> bytes =
            zarn::encodeModelFile(model.sizeX(), model.sizeY(), model.sizeZ(), model.voxels().data());
        if (!writeIfChanged(std::filesystem::path(outFolder) / (std::string(row.baseName) + ".zud"), bytes)) {
            std::fprintf(stderr, "cannot write %s/%s.zud\n", outFolder.c_str(), row.baseName);
            return 1;
        }
        ++written;
    }
    std::printf("%d models in %s\n", written, outFolder.c_str());
    if (!sheet.empty()) {
        if (!model_pack::writeContactSheet(sheet, model_pack::representativeModels()))
            return 1;
        std::printf("contact sheet %s\n", sheet.c_str());
    }
    return 0;
}
