/*
 * Opens real windows on an X display and compares what the platform code reports with what SDL and
 * the X server show. Most tests start with OPEN_WINDOW, which skips when there is no display and
 * fails when no window can be made, then show the window and pump its events before they look at
 * sizes or pixels. The presenting test goes one step further, from a device and swap chain on the
 * window to colours read back from the server. The splash tests go without OPEN_WINDOW: one shows
 * a bitmap file, the other feeds bytes in memory to the bitmap reader and needs no display.
 */
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/swap_chain.h"
#include "platform/window/display_modes.h"
#include "platform/window/splash_window.h"
#include "platform/window/window.h"

#include "tests/platform/x_display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace platform::window;

// Returns null when no window can be made, which OPEN_WINDOW turns into a failed test. The driver
// is held only after create has succeeded, as holdGlDriverLoaded finds nothing to hold before the
// GL driver is loaded.
std::unique_ptr<Window> openWindow(int width, int height)
{
    // SDL picks its video driver when video starts, so the hint has to come before create. Under
    // another driver shownPixel would give zeros.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    WindowSettings settings;
    settings.title = "Dravenmoor test";
    settings.width = width;
    settings.height = height;
    auto window = Window::create(settings);
    if (window)
        holdGlDriverLoaded();
    return window;
}

// Polls until the drawable has the size; false when the window manager has
// not given it in a minute, which a busy machine does not take.
bool pollUntilDrawable(Window& window, int width, int height)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<WindowEvent> events;
    for (;;) {
        // A new size arrives through the event queue, so each round pumps it before asking. The
        // size is compared before the deadline, so one that arrives in the last round still
        // counts.
        window.pollEvents(events);
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w == width && h == height)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        SDL_Delay(10);
    }
}

// This is a macro because the skip and the assertion both return from the function they stand in.
// Inside a helper they would leave only the helper, and the test would go on with a null window.
#define OPEN_WINDOW(window, w, h)                \
    NEED_X_DISPLAY();                            \
    auto window = openWindow(w, h);              \
    ASSERT_TRUE(window) << "no OpenGL 4.5 core window: " << SDL_GetError()

TEST(Window, PresentedClearColourReachesTheWindow)
{
    OPEN_WINDOW(window, 96, 64);
    window->show();
    std::vector<WindowEvent> events;
    window->pollEvents(events);
    {
        // The device is built on the window, so this block ends the swap chain and the device
        // while the window still exists.
        platform::gpu::Device device(*window);
        platform::gpu::SwapChain swapChain(device, 96, 64, 4);
        // As bytes these are 0.2 * 255 = 51, 0.6 * 255 = 153 and 255, the numbers expected below.
        // The first two may be off by one for rounding.
        const float colour[4] = {0.2f, 0.6f, 1.0f, 1.0f};
        device.immediateContext().clearRenderTarget(swapChain.backBuffer(), colour);
        const XlibDrawingGuard guard;
        swapChain.present(false);
        // Waits for the GL work to complete, as the pixels are read through X and not through GL.
        glFinish();
        // One point in from two opposite corners of the 96 x 64 window, and its centre, so a
        // picture that is shifted or covers only a part is noticed.
        for (auto [x, y] : {std::pair{1, 1}, std::pair{48, 32}, std::pair{94, 62}}) {
            const auto pixel = shownPixel(window->sdlWindow(), x, y);
            EXPECT_NEAR(pixel[0], 51, 1) << x << "," << y;
            EXPECT_NEAR(pixel[1], 153, 1);
            EXPECT_EQ(pixel[2], 255);
        }
    }
}

TEST(Window, FirstShowIsFollowedByOneSizeEvent)
{
    OPEN_WINDOW(window, 120, 80);
    window->show();
    std::vector<WindowEvent> events;
    window->pollEvents(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (WindowEvent{WindowEventType::Size, 0, 120, 80}));

    // Without the clear, the event of the first show would be found again. Other events may follow
    // the second show; only the same size event may not.
    events.clear();
    window->show();
    window->pollEvents(events);
    for (const WindowEvent& event : events)
        EXPECT_NE(event, (WindowEvent{WindowEventType::Size, 0, 120, 80}));
}

TEST(Window, ResizeReachesTheDrawable)
{
    OPEN_WINDOW(window, 100, 60);
    window->show();
    window->setClientSize(160, 90);
    // The window manager answers in its own time, so the sizes are read only after the drawable
    // has followed.
    EXPECT_TRUE(pollUntilDrawable(*window, 160, 90));
    int width = 0, height = 0;
    window->clientSize(width, height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 90);
    window->drawableSize(width, height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 90);
}

TEST(Window, FullScreenTakesTheDisplayMode)
{
    OPEN_WINDOW(window, 100, 60);
    const DisplayMode desktop = desktopMode();
    ASSERT_GT(desktop.width, 0);
    const auto modes = listDisplayModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_NE(std::find(modes.begin(), modes.end(), desktop), modes.end());

    window->show();
    ASSERT_TRUE(window->setDisplayMode(desktop.width, desktop.height, desktop.refreshRate));
    // A refused mode must leave the accepted one in place: full screen below still has to come up
    // at the desktop's size.
    EXPECT_FALSE(window->setDisplayMode(desktop.width + 7, 3, 0));
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_TRUE(pollUntilDrawable(*window, desktop.width, desktop.height));
    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_FALSE(window->isFullscreen());
}

TEST(Window, SplashShowsTheBitmap)
{
    NEED_X_DISPLAY();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The process id keeps test programs running side by side from writing the same file.
    const std::string path = testing::TempDir() + "splash_" + std::to_string(getpid()) + ".bmp";
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(image);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 200, 100, 50));
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);

    EXPECT_FALSE(SplashWindow::show(path + ".missing"));
    std::unique_ptr<SplashWindow> splash;
    // Opening the display again right after the refused file's attempt can
    // fail now and then on a busy machine ("x11 not available"): a few tries.
    for (int attempt = 0; attempt < 3 && !splash; ++attempt) {
        const XlibDrawingGuard guard;
        splash = SplashWindow::show(path);
    }
    // Removed before the assertion, which would leave the test and the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(splash) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(splash->sdlWindow(), &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(SDL_GetWindowFlags(splash->sdlWindow()) & SDL_WINDOW_BORDERLESS);
    SDL_Surface* shown = SDL_GetWindowSurface(splash->sdlWindow());
    ASSERT_TRUE(shown);
    uint8_t r = 0, g = 0, b = 0;
    // The pitch is in bytes and the pixels are read as 32-bit values, hence the division by 4. Row
    // 15, column 20 is the middle of the 40 x 30 bitmap.
    SDL_GetRGB(static_cast<uint32_t*>(shown->pixels)[15 * (shown->pitch / 4) + 20], shown->format, &r, &g, &b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 50);
}

// A damaged header stating a side beyond any screen is refused before SDL
// sizes a surface for it; a bitmap as SDL writes it reads back.
TEST(Window, ASplashBitmapStatingAHugeSideIsRefusedUnread)
{
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_TRUE(image);
    // Room to spare: 30 rows of 40 * 3 = 120 bytes are 3,600 bytes, plus the headers.
    std::vector<uint8_t> bmp(8192);
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(image, out, 0), 0);
    // The save leaves the stream open (its last argument is 0), so its position still tells how
    // many bytes were written.
    bmp.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(image);

    // Patches a copy, so each case starts from the good bitmap. A BMP file keeps its width at byte
    // 18 and its height at byte 22, four bytes each. The height may be negative, for rows stored
    // top down, so a limit has to look at its magnitude too. The case cut to 20 bytes ends in the
    // middle of the width.
    const auto withSide = [&](size_t offset, int32_t side) {
        std::vector<uint8_t> bytes = bmp;
        std::memcpy(&bytes[offset], &side, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    } cases[] = {
        {"as written", bmp, true},
        {"a width past it", withSide(18, largestSplashSide + 1), false},
        {"a height of minus a million", withSide(22, -1000000), false},
        {"cut inside the header", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20), false},
    };
    for (const Case& c : cases) {
        SDL_Surface* read = readSplashBitmap(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read != nullptr, c.read) << c.what << ": " << SDL_GetError();
        if (read) {
            EXPECT_EQ(read->w, 40);
            EXPECT_EQ(read->h, 30);
            SDL_FreeSurface(read);
        }
    }
}

} // namespace
