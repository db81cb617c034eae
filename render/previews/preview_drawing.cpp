/*
 * Draws creatures, items and bare models for the interface, mostly at a given screen pixel. A
 * preview places its model in front of an eye at the origin, sets its own light, fog and material,
 * and lets a shared perspective carry it to the pixel. These render settings are not put back
 * afterwards, so whatever draws next has to set its own. The size helpers work out how far an
 * item's model must shrink to fit its picture.
 */
#include "core/rules/item_rules.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/previews/preview_projection.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr int32_t unitBoxSlot = 2630;
constexpr int32_t emptyItemSlot = 3281;
constexpr uint8_t weaponType = 3;
constexpr uint8_t wideType = 4;
constexpr uint8_t lyingType = 9;

const quoral::Vector4f white(1, 1, 1, 1);

quoral::Vector3f unitDirection(float x, float y, float z)
{
    return quoral::Vector3f(x, y, z).normalized();
}

void turnBy(quoral::Matrix& m, const quoral::Vector3f& rotation)
{
    m.rotateX(rotation.x);
    m.rotateY(rotation.y);
    m.rotateZ(rotation.z);
}

void scaleBy(quoral::Matrix& m, float s)
{
    if (s != 1.0f)
        m.scale(s, s, s);
}

// Called after the turns and scales, so that they act about the model's middle and not its corner.
void centreOn(quoral::Matrix& m, const zarn::Sprite& model)
{
    m.translate(-float(model.getSizeX()) / 2.0f, -float(model.getSizeY()) / 2.0f, -float(model.getSizeZ()) / 2.0f);
}

} // namespace

quoral::Matrix previewPerspective(int32_t width, int32_t height)
{
    const float w = float(width), h = float(height);
    const float t = std::tan(0.3926991f);
    quoral::Matrix p;
    // The minus sign mirrors x, and the division by w / h keeps shapes undistorted on a screen
    // that is not square.
    p.m[0] = -1.0f / (t * w / h);
    p.m[5] = 1.0f / t;
    // With w taken from z, depth comes out as (1.0001 z - 0.10001) / z: 0 at a distance of 0.1 and
    // about 1 at 1000.
    p.m[10] = 1.0001f;
    p.m[11] = 1.0f;
    p.m[14] = -0.10001f;
    p.m[15] = 0.0f;
    return p;
}

quoral::Matrix previewProjection(int32_t width, int32_t height, float x, float y, float z)
{
    const float w = float(width), h = float(height);
    const quoral::Matrix p = previewPerspective(width, height);
    quoral::Matrix placed;
    // The shift acts after the perspective, so it is the same at every distance. On an 800 x 600
    // screen, pixel (600, 150) gives 2 * 200 / 800 = 0.5 and -2 * -150 / 600 = 0.5; y is negated
    // because pixels count downwards.
    placed.m[12] = 2.0f * (x - w / 2.0f) / w;
    placed.m[13] = -2.0f * (y - h / 2.0f) / h;
    placed.m[14] = z;
    placed.multiply(p);
    return placed;
}

int32_t itemPreviewSize(const zarn::Item& item, int32_t sx, int32_t sy, int32_t sz)
{
    // Sides 6, 10 and 2 give 10, then 14 because sz is below 4, and 21 if the item is of type 4.
    // For sides of 0 or more the result is at least 4, so drawItemPreview can divide by it.
    int32_t n = std::max({sx, sy, sz});
    if (sz < 4)
        n += 4;
    if (item.type == wideType)
        n = int32_t(1.5f * float(n));
    return n;
}

float itemPictureFit(float fittedTo, int32_t sx, int32_t sy, int32_t sz)
{
    const float diagonal = std::sqrt(float(sx) * float(sx) + float(sy) * float(sy) + float(sz) * float(sz));
    // Sides 2, 3 and 6 have a diagonal of 7, so fitted to 6 the factor is 6 / 7.
    return diagonal > fittedTo && fittedTo > 0 ? fittedTo / diagonal : 1.0f;
}

float Renderer::itemPictureFit(const zarn::Item& item)
{
    if (!world || !world->spriteManager)
        return 1;
    zarn::SpriteManager& models = *world->spriteManager;
    zarn::Sprite* model = item.type == 0 ? models.getSprite(emptyItemSlot) : models.getItemSprite(item);
    if (!model)
        return 1;
    const int32_t sx = model->getSizeX(), sy = model->getSizeY(), sz = model->getSizeZ();
    // The qualifier is needed: inside the class the bare name finds this member, which hides the
    // free function.
    return gfx::itemPictureFit(float(itemPreviewSize(item, sx, sy, sz)), sx, sy, sz);
}

void Renderer::drawCreaturePreview(zarn::CreatureDrawer& drawer, float x, float y, const quoral::Vector3f& rotation,
                                   float scale)
{
    zarn::Creature& creature = *drawer.creature;
    DrawList list;
    list.screenX = x;
    list.screenY = y;
    list.baseMatrix.translate(0, 0, 17);
    turnBy(list.baseMatrix, rotation);
    if (scale != 1.0f)
        list.baseMatrix.scale(scale, scale, scale);
    if (world && world->spriteManager) {
        const zarn::WorldPosition kept = creature.displayPosition;
        // Zeroed, and passed with zero offsets, so that baseMatrix places the creature and not its
        // position in the world. The real position has to be put back once the list is built.
        creature.displayPosition = {};
        const int64_t noOffset = 0;
        drawer.draw(list, *world->spriteManager, elapsedMs, white, 1.0f, &noOffset, &noOffset, nullptr,
                    zarn::displayOf(creature));
        creature.displayPosition = kept;
    }
    setAlpha(1);
    setWhite(0);
    setDepthOffset(0);
    setShininess(0);
    setGlow(0);
    setMaterialColor(white);
    setFogDistance(10000);
    clearPointLights();
    setLight(white, {0.2f, 0.2f, 0.2f, 1}, unitDirection(0.2f, 0.4f, -1), {0.4f, 0.4f, 0.4f, 1});
    setSkyColors(white, white, white, white);
    // This projection holds no pixel shift, because the list carries the pixel and placeOnScreen
    // puts an instance's shift in front of the current projection. Using previewProjection here
    // would shift the creature twice.
    setMatrices(quoral::Matrix(), quoral::Matrix(), previewPerspective(screenWidth, screenHeight));
    drawDrawList(list, passOnScreen);
}

void Renderer::drawItemPreview(const zarn::Item* item, float x, float y, const quoral::Vector3f& rotation,
                               float scale, float depth, bool outline)
{
    if (!item || !world || !world->spriteManager)
        return;
    zarn::SpriteManager& models = *world->spriteManager;
    zarn::Sprite* model = item->type == 0 ? models.getSprite(emptyItemSlot) : models.getItemSprite(*item);
    if (!model)
        return;
    const int32_t n = itemPreviewSize(*item, model->getSizeX(), model->getSizeY(), model->getSizeZ());
    quoral::Matrix m;
    m.translate(0, 0, 1);
    turnBy(m, rotation);
    // These turns come after turnBy in the code, so they lay the model down first and the caller's
    // rotation then turns the result.
    if (item->type == lyingType) {
        m.rotateX(90);
        m.rotateZ(-90);
    }
    scaleBy(m, scale);
    // The perspective makes a model cover more pixels on a taller screen; this factor cancels
    // that, so the preview keeps its size in pixels. At height 2048 it is 0.5.
    scaleBy(m, 1024.0f / float(screenHeight));
    scaleBy(m, 1.0f / float(n));
    centreOn(m, *model);
    const quoral::Matrix projection = previewProjection(screenWidth, screenHeight, x, y, depth);
    setAlpha(1);
    setFogDistance(10000);
    if (outline) {
        quoral::Matrix shifted;
        // The shift sits in the view matrix, so the item's rotation does not turn it. As the
        // projection mirrors x, the black copy shows to the right of the item and below it.
        shifted.translate(-0.1f * scale, -0.1f * scale, 0);
        setMatrices(m, shifted, projection);
        setMaterialColor({0, 0, 0, 1});
        setDepthOffset(0);
        model->draw();
    }
    setMatrices(m, quoral::Matrix(), projection);
    setWhite(0);
    setDepthOffset(outline ? 0.1f : 0.0f);
    setShininess(zarn::shine(*item));
    setGlow(0);
    setMaterialColor(white);
    clearPointLights();
    setLight({0.7f, 0.7f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, unitDirection(1, 0.4f, -1), {0.3f, 0.3f, 0.8f, 1});
    model->draw();
    drawItemMarkers(*item, m, quoral::Matrix(), projection, white, 0);
}

// A box fills each model cell the item's upgrades name, in its material's
// colour: only weapons show them.
void Renderer::drawItemMarkers(const zarn::Item& item, const quoral::Matrix& worldMatrix, const quoral::Matrix& view,
                               const quoral::Matrix& projection, const quoral::Vector4f& colour, float amount)
{
    if (item.type != weaponType || item.validUpgradeCount() < 1 || !world || !world->spriteManager)
        return;
    zarn::Sprite* box = world->spriteManager->getSprite(unitBoxSlot);
    if (!box)
        return;
    for (int i = 0; i < item.validUpgradeCount(); ++i) {
        const zarn::ItemUpgrade& u = item.upgrades[i];
        // worldMatrix must already include the model's centring, as the m of drawItemPreview does.
        // Cell coordinates then need no further shift, and the box takes on the model's turn and
        // scale.
        quoral::Matrix m = worldMatrix;
        m.translate(float(u.x), float(u.y), float(u.z));
        setMaterialColor(zarn::materialColor(u.material, colour, amount));
        setMatrices(m, view, projection);
        box->draw();
    }
}

void Renderer::drawSpriteWithMatrices(zarn::Sprite* model, const quoral::Matrix& worldMatrix,
                                      const quoral::Matrix& view, const quoral::Matrix& projection,
                                      const quoral::Vector4f& colour)
{
    if (!model)
        return;
    // Placement is left to the caller: the matrices are used as given, with no centring or
    // fitting.
    setMatrices(worldMatrix, view, projection);
    setAlpha(1);
    setWhite(0);
    setDepthOffset(0);
    setShininess(0);
    setGlow(0);
    setMaterialColor(colour);
    setFogDistance(10000);
    clearPointLights();
    setLight({1.1f, 1.1f, 0.9f, 0}, {0.5f, 0.6f, 0.8f, 1}, unitDirection(0.2f, -0.4f, -1), {0.4f, 0.4f, 0.4f, 1});
    model->draw();
}

void Renderer::drawSpritePreview(zarn::Sprite* model, float x, float y, const quoral::Vector3f& rotation, float scale,
                                 float depthOffset)
{
    if (!model)
        return;
    quoral::Matrix m;
    m.translate(0, 0, 1);
    turnBy(m, rotation);
    scaleBy(m, scale);
    // Unlike drawItemPreview, nothing here divides by the model's size: a model with sides twice
    // as long shows twice as large, so the caller's scale has to do the fitting.
    scaleBy(m, 1024.0f / float(screenHeight));
    centreOn(m, *model);
    setMatrices(m, quoral::Matrix(), previewProjection(screenWidth, screenHeight, x, y, 0));
    setAlpha(1);
    setWhite(0);
    setDepthOffset(depthOffset);
    setShininess(0);
    setGlow(0);
    setMaterialColor(white);
    setFogDistance(10000);
    clearPointLights();
    setLight({1, 1, 0.8f, 1}, {0.3f, 0.6f, 1, 1}, unitDirection(0.3f, 0.8f, -1), {0.3f, 0.6f, 1, 1});
    model->draw();
}

} // namespace gfx
