/*
 * Creates an OpenGL 4.5 core context with no window and leaves it current on the calling thread.
 * Creation prefers Mesa's surfaceless platform and falls back to the default display, where a
 * small pbuffer stands in as the drawable. Each handle is stored in the object as soon as it
 * exists, so when a later step fails and null is returned, the destructor releases what was made.
 */
#include "platform/gpu/offscreen_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace platform::gpu {

namespace {

// Matches whole names in a space-separated list. Looking for EGL_KHR_image in "EGL_KHR_image_base
// EGL_KHR_image", the first hit is rejected because an underscore follows it, and the search
// resumes 13 characters on and accepts the second. A null list, which a failed query gives, holds
// no names.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

EGLDisplay surfacelessDisplay()
{
    // With no display, EGL lists the client extensions, those usable before a display exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create()
{
    std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface);
    bool surfaceless = true;
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        surfaceless = false;
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return nullptr;
    }
    surface->display_ = display;
    // The bound API is per thread and starts as OpenGL ES; eglCreateContext makes a context for
    // whichever is bound.
    if (!eglBindAPI(EGL_OPENGL_API))
        return nullptr;

    // A surface type mask of 0 asks for no particular surface support.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                       EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const bool configless = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context");
    // The config may stay null only if the display allows contexts without one and no pbuffer is
    // needed, since a pbuffer must have a config.
    if (!configless || !surfaceless) {
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
            return nullptr;
    }
    // Robust buffer access where offered: an index past the end of a vertex
    // buffer then reads zeros, as Direct3D guarantees, instead of whatever
    // memory follows.
    const EGLint robustAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE, EGL_NONE};
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, robustAttributes);
    // A driver may refuse the robust attribute, so the same version and profile are tried without
    // it.
    if (context == EGL_NO_CONTEXT)
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    surface->context_ = context;
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        EGLSurface pbuffer = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (pbuffer == EGL_NO_SURFACE)
            return nullptr;
        surface->pbuffer_ = pbuffer;
    }
    if (!surface->makeCurrent())
        return nullptr;
    return surface;
}

OffscreenSurface::~OffscreenSurface()
{
    if (!display_)
        return;
    // EGL defers destroying a context or surface while it is current, so both are unbound first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (pbuffer_)
        eglDestroySurface(display_, pbuffer_);
    if (context_)
        eglDestroyContext(display_, context_);
    // The display stays initialised for the life of the process: terminating
    // it would unload the driver, and Mesa would have to start again for the
    // next context (and leak checkers could no longer name its allocations).
    eglReleaseThread();
}

bool OffscreenSurface::makeCurrent()
{
    // Without a pbuffer the context is bound with no drawable at all; if the driver refuses that,
    // create returns null.
    EGLSurface drawable = pbuffer_ ? static_cast<EGLSurface>(pbuffer_) : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, drawable, drawable, context_) == EGL_TRUE;
}

} // namespace platform::gpu
