#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/records/item.h"
#include "core/rules/item_rules.h"

#include <concepts>
#include <map>
#include <vector>

namespace zarn {
class Sprite;
}

namespace gfx {

// What a list needs of a model: its mesh bound once and drawn again, or
// bound and drawn in one go, and its grid size for centring.
template <class Model>
concept DrawableModel = requires(Model& m) {
    { m.bindBuffers() } -> std::convertible_to<bool>;
    m.draw();
    m.drawAgain();
    { m.getSizeX() } -> std::convertible_to<int>;
    { m.getSizeY() } -> std::convertible_to<int>;
    { m.getSizeZ() } -> std::convertible_to<int>;
};

// One instance of a model: its world matrix and the shader values it is
// drawn with. The screen position (pixels from the top left) is used only
// when the list is drawn onto the screen.
struct DrawInstance {
    quoral::Matrix matrix;
    quoral::Vector4f colour;
    float alpha = 0;
    float glow = 0;
    float shininess = 0;
    float white = 0;
    float depthOffset = 0;
    float screenX = 0;
    float screenY = 0;
};

template <class Model>
struct DrawEntry {
    Model* model = nullptr;
    DrawInstance instance;
};

// The model instances of one part of a frame, collected before anything is
// drawn: opaque instances grouped by model so that a group binds its mesh
// once, translucent ones kept in the order added (they are drawn depth
// first, then blended), and mirrored ones apart because their winding is
// reversed. The list does not own the models; a group's key is the model's
// address, and the order of the groups means nothing.
template <class Model>
class BasicDrawList {
public:
    using Group = std::vector<DrawInstance>;

    std::map<Model*, Group> opaqueGroups;
    std::map<Model*, Group> mirroredGroups;
    std::vector<DrawEntry<Model>> translucent;
    std::vector<DrawEntry<Model>> mirroredTranslucent;
    // Put in front of every matrix given to addSprite and addMirroredSprite.
    quoral::Matrix baseMatrix;
    float screenX = 0;
    float screenY = 0;

    void clear()
    {
        opaqueGroups.clear();
        mirroredGroups.clear();
        translucent.clear();
        mirroredTranslucent.clear();
        baseMatrix.setIdentity();
        screenX = 0;
        screenY = 0;
    }

    // Nothing for alpha 0 or below, or without a model (an item may have
    // none); alpha below 1 is translucent; 1, above and NaN are opaque.
    void addSprite(Model* model, const quoral::Matrix& matrix, const quoral::Vector4f& colour, float alpha,
                   float glow, float shininess, float white, float depthOffset)
    {
        add(opaqueGroups, translucent, model, matrix, colour, alpha, glow, shininess, white, depthOffset);
    }

    // For a matrix with a negative determinant (a creature's mirrored side).
    void addMirroredSprite(Model* model, const quoral::Matrix& matrix, const quoral::Vector4f& colour,
                           float alpha, float glow, float shininess, float white, float depthOffset)
    {
        add(mirroredGroups, mirroredTranslucent, model, matrix, colour, alpha, glow, shininess, white,
            depthOffset);
    }

    // A model on the screen at pixel (x, y), centred on its middle one unit
    // in front of the view origin; rotation in degrees about x, y and z. The
    // colour's fourth component is its alpha, and an alpha of 0 is kept.
    void addMarker(Model* model, float x, float y, const quoral::Vector3f& rotation, float scale,
                   const quoral::Vector4f& colour, float glow, float shininess, float depthOffset)
    {
        if (!model)
            return;
        quoral::Matrix m;
        m.translate(0.0f, 0.0f, 1.0f);
        m.rotateX(rotation.x);
        m.rotateY(rotation.y);
        m.rotateZ(rotation.z);
        m.scale(scale, scale, scale);
        m.translate(-float(model->getSizeX()) * 0.5f, -float(model->getSizeY()) * 0.5f,
                    -float(model->getSizeZ()) * 0.5f);
        DrawInstance instance{m, colour, 1.0f, glow, shininess, 0.0f, depthOffset, x, y};
        if (colour.w < 1.0f) {
            instance.colour.w = 1.0f;
            instance.alpha = colour.w;
            translucent.push_back({model, instance});
        } else {
            opaqueGroups[model].push_back(instance);
        }
    }

    // One instance of the model at each upgrade voxel of the item, in the
    // colour of that voxel's material.
    void addSpriteMarkers(const zarn::Item& item, Model* model, const quoral::Matrix& matrix,
                          const quoral::Vector4f& colour, float amount, float alpha, float glow, float shininess,
                          float white, float depthOffset)
    {
        const int count = item.validUpgradeCount();
        for (int i = 0; i < count; ++i) {
            const zarn::ItemUpgrade& u = item.upgrades[i];
            quoral::Matrix m = matrix;
            m.translate(float(u.x), float(u.y), float(u.z));
            addSprite(model, m, zarn::materialColor(u.material, colour, amount), alpha, glow, shininess, white,
                      depthOffset);
        }
    }

private:
    void add(std::map<Model*, Group>& groups, std::vector<DrawEntry<Model>>& entries, Model* model,
             const quoral::Matrix& matrix, const quoral::Vector4f& colour, float alpha, float glow,
             float shininess, float white, float depthOffset)
    {
        if (!model || alpha <= 0.0f)
            return;
        quoral::Matrix m = baseMatrix;
        m.multiply(matrix);
        const DrawInstance instance{m, colour, alpha, glow, shininess, white, depthOffset, screenX, screenY};
        if (alpha < 1.0f)
            entries.push_back({model, instance});
        else
            groups[model].push_back(instance);
    }
};

// The game's lists hold its voxel models.
using DrawList = BasicDrawList<zarn::Sprite>;

} // namespace gfx
