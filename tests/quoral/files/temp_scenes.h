/*
 * Gives a test its own uniquely named directory under the system temporary folder, made on
 * construction and deleted with its contents on destruction. Files written there come back as
 * UTF-16 paths.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder of scene files for as long as a test needs it.
class TempScenes {
public:
    TempScenes()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dravenmoor-scenes-XXXXXX").string();
        // mkdtemp fills in the trailing X characters in place, so the pattern must be a writable
        // string.
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~TempScenes()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    std::u16string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = folder + "/" + name;
        // The temporary stream closes at the end of this statement, before the path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return wide(path);
    }
    static std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

    std::string folder;
};
