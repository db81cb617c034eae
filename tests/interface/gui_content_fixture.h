#pragma once
#include "interface/scene_presence.h"
#include "platform/files/content_folder.h"
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/nodes/node.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The interface's scene files as the build installs them, each loaded with
// its own flags under a parentless node of a headless engine, as the
// interface's set-up loads them.
struct GuiContent {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();

    static std::string folder()
    {
        return std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string();
    }

    static const zarn::SceneFile& file(const std::string& name)
    {
        for (const zarn::SceneFile& f : zarn::interfaceSceneFiles())
            if (name == f.fileName)
                return f;
        throw std::runtime_error("no interface scene " + name);
    }

    // The file loaded under a new parentless node; null when it does not
    // load.
    quoral::Node* load(const std::string& name)
    {
        quoral::Node* root = engine->createNode(nullptr, nullptr, nullptr, nullptr, u"");
        const std::string path = folder() + "/" + name;
        testing::internal::CaptureStdout();
        const bool loaded = engine->load(quoral::widenNarrow(path), root, file(name).loadFlags);
        testing::internal::GetCapturedStdout();
        return loaded ? root : nullptr;
    }
};
