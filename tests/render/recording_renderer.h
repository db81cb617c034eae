/*
 * Device operations on the recording renderer append a short word to its log, and a LoggedModel
 * appends its binds and draws through a pointer to that same log, so one vector holds the order in
 * which a draw list's calls were made. The last world and projection matrices and point light
 * positions are kept beside it for tests that need the values. Nothing here empties the log, so a
 * test that draws twice has to clear it in between to see the second run alone.
 */
#pragma once

#include "render/renderer/renderer.h"

#include <string>
#include <vector>

// A renderer whose device operations write what they were asked into a log,
// with models that log their binds and draws into the same one.
using CallLog = std::vector<std::string>;

struct LoggedModel {
    // Has to point at a log before the first bind or draw, and that log has to outlive the model's
    // use.
    CallLog* log = nullptr;
    std::string name;
    // When false, the bind is still logged but reports failure, as for a model without a mesh.
    bool bindable = true;
    int sx = 2, sy = 4, sz = 6;

    bool bindBuffers()
    {
        log->push_back("bind " + name);
        return bindable;
    }
    void draw() { log->push_back("draw " + name); }
    void drawAgain() { log->push_back("again " + name); }
    int getSizeX() const { return sx; }
    int getSizeY() const { return sy; }
    int getSizeZ() const { return sz; }
};

class RecordingRenderer : public gfx::Renderer {
public:
    explicit RecordingRenderer(zarn::World* world = nullptr) : Renderer(world, nullptr) {}

    CallLog log;
    quoral::Matrix lastWorld, lastProjection;
    quoral::Vector4f lastLights[16];

    void setRenderMode(int32_t mode) override { log.push_back("mode " + std::to_string(mode)); }
    void afterDraw() override { log.push_back("after"); }
    void setWorldMatrix(const quoral::Matrix& m) override
    {
        lastWorld = m;
        log.push_back("world");
    }
    void setProjectionMatrix(const quoral::Matrix& m) override
    {
        lastProjection = m;
        log.push_back("projection");
    }
    void setViewMatrix(const quoral::Matrix&) override { log.push_back("view"); }
    void setLight(const quoral::Vector4f& front, const quoral::Vector4f&, const quoral::Vector3f&,
                  const quoral::Vector4f&) override
    {
        log.push_back(front == quoral::Vector4f(1, 1, 0.5f, 1) ? "light lava" : "light");
    }
    void setMaterialColor(const quoral::Vector4f&) override { log.push_back("material"); }
    void setShininess(float) override { log.push_back("shininess"); }
    void setGlow(float) override { log.push_back("glow"); }
    void setAlpha(float) override { log.push_back("alpha"); }
    void setWhite(float) override { log.push_back("white"); }
    void setDepthOffset(float) override { log.push_back("depth"); }
    // "lights off" when every position and colour is zero, else "lights".
    void setPointLights(const quoral::Vector4f positions[16], const quoral::Vector4f colours[16]) override
    {
        bool off = true;
        for (int i = 0; i < 16; ++i) {
            // Copied for all sixteen, even once off has turned false, so lastLights holds the
            // whole set.
            lastLights[i] = positions[i];
            off = off && positions[i] == quoral::Vector4f() && colours[i] == quoral::Vector4f();
        }
        log.push_back(off ? "lights off" : "lights");
    }
};
