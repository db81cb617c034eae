#pragma once

#include "render/models/model_file.h"
#include "render/models/sprite.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder of model files that lives as long as the test needs it.
class TempModelFiles {
public:
    TempModelFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dravenmoor-models-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~TempModelFiles()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    TempModelFiles(const TempModelFiles&) = delete;
    TempModelFiles& operator=(const TempModelFiles&) = delete;

    bool ok() const { return !folder.empty(); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    // Loads a grid through a model file, the one way a model gets `plain`.
    void load(zarn::Sprite& sprite, int32_t x, int32_t y, int32_t z, const std::vector<uint8_t>& voxels,
              bool plain, bool noMesh = false) const
    {
        sprite.load(write("model.zud", zarn::encodeModelFile(x, y, z, voxels.data())), plain, noMesh);
    }

private:
    std::filesystem::path folder;
};
