#pragma once
// The real interface, built from the installed scene files on an offscreen
// engine of the game's window size and left in play: the front end, the
// dialogue box and the tooltip hidden.
#include "tests/quoral/d3d11/engine_rig.h"

#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct DrawnInterface {
    static constexpr int width = 1920, height = 1080;
    EngineRig rig;
    zarn::Interface ui{nullptr};

    // False, with the reason added as a failure, when nothing can be drawn.
    bool open()
    {
        if (!rig.open(width, height)) {
            ADD_FAILURE() << "no offscreen OpenGL 4.5 context, or the programs fail";
            return false;
        }
        testing::internal::CaptureStdout();
        const bool built = ui.build(*rig.engine, {});
        const std::string output = testing::internal::GetCapturedStdout();
        if (!built) {
            ADD_FAILURE() << output;
            return false;
        }
        ui.startMenuRoot->setVisible(false);
        ui.speechWidget->node->setVisible(false);
        ui.previewWidget->node->setVisible(false);
        return true;
    }

    // Places everything for the window, as the game does when it opens.
    void layOut()
    {
        ui.relayout(width, height);
        rig.engine->refreshLayout();
        rig.engine->setViewport(0, 0, width, height, true);
    }

    // One frame over black, read back (RGBA, top row first).
    std::vector<uint8_t> draw()
    {
        const float black[4] = {0, 0, 0, 1};
        rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), black);
        rig.engine->beginFrame();
        rig.engine->render();
        return rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
    }

    Pixel pixel(const std::vector<uint8_t>& image, int x, int y) const { return rig.gpu.pixel(image, x, y); }
};
