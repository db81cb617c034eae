#pragma once

#include "../recording_engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Debian's DejaVu fonts (fonts-dejavu-core) serve as the test fonts; the
// tests assert relations between measurements, never one FreeType build's
// metrics.
inline const std::string dejaVuFolder = "/usr/share/fonts/truetype/dejavu";
inline const std::string dejaVuSans = dejaVuFolder + "/DejaVuSans.ttf";
inline const std::string dejaVuSansBold = dejaVuFolder + "/DejaVuSans-Bold.ttf";

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// One glyph quad as the engine was asked to draw it.
struct GlyphQuad {
    quoral::Vector2f position;
    quoral::Vector2f size;
    quoral::Vector4f colour;
    quoral::Matrix matrix;
};

// An engine that keeps its drawing matrix and records glyph quads.
class GlyphRecordingEngine : public RecordingEngine {
public:
    std::vector<GlyphQuad> quads;
    int prepared = 0;

    void setMatrix(const quoral::Matrix& m) override { currentMatrix = m; }
    void prepareDraw(quoral::Node*) override { ++prepared; }
    void drawQuad(const quoral::Vector2f& position, const quoral::Vector2f& size,
                  const quoral::Vector2f&, const quoral::Vector2f&,
                  const quoral::Vector4f& colour) override
    {
        quads.push_back({position, size, colour, currentMatrix});
    }

    quoral::ScalableFont* sans()
    {
        EXPECT_TRUE(std::filesystem::exists(dejaVuSans)) << "install fonts-dejavu-core";
        return fontEngine->getFont(wide(dejaVuSans));
    }
};

// A fresh folder of the test's own under the test temporary folder.
inline std::filesystem::path scratchFolder(const std::string& name)
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                   (std::string("fonts_") + info->name() + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline const quoral::Vector4f black{0, 0, 0, 1};
inline const quoral::Vector4f red{1, 0, 0, 1};
