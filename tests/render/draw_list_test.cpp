/*
 * Pins down how a draw list files instances by alpha, either into one group per model or into a
 * translucent list, with a second pair of containers for mirrored sprites. The tests add sprites
 * or markers with chosen values and then read the list's public containers directly, so nothing is
 * drawn. The base matrix and screen position are state that later adds pick up, which is why they
 * are set first.
 */
#include "tests/render/recording_renderer.h"

#include "core/rules/item_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using gfx::BasicDrawList;
using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

using List = BasicDrawList<LoggedModel>;

// Counts a missing group as 0, so a dropped instance can be checked like any other. The map is
// const here, so operator[] would not compile, and at() would throw.
size_t groupSize(const std::map<LoggedModel*, List::Group>& groups, LoggedModel* model)
{
    auto it = groups.find(model);
    return it == groups.end() ? 0 : it->second.size();
}

TEST(DrawList, AlphaDecidesWhereAnInstanceGoes)
{
    enum Where { Dropped, Translucent, Group };
    struct Case {
        float alpha;
        Where where;
    };
    // Exactly 0 is dropped and exactly 1 is grouped; only the values between them are translucent.
    // NaN is expected in Group, which is where it ends up when alpha <= 0 and alpha < 1 are tested
    // in turn, since both are false for it.
    const Case cases[] = {{0.0f, Dropped},      {-0.0f, Dropped},     {-2.0f, Dropped},
                          {1e-7f, Translucent}, {0.999f, Translucent}, {1.0f, Group},
                          {3.0f, Group},        {std::numeric_limits<float>::quiet_NaN(), Group}};
    LoggedModel model;
    for (bool mirrored : {false, true})
        for (const Case& c : cases) {
            List list;
            if (mirrored)
                list.addMirroredSprite(&model, Matrix(), {1, 1, 1, 1}, c.alpha, 0, 0, 0, 0);
            else
                list.addSprite(&model, Matrix(), {1, 1, 1, 1}, c.alpha, 0, 0, 0, 0);
            const auto& groups = mirrored ? list.mirroredGroups : list.opaqueGroups;
            const auto& entries = mirrored ? list.mirroredTranslucent : list.translucent;
            const auto& others = mirrored ? list.opaqueGroups : list.mirroredGroups;
            const auto& otherEntries = mirrored ? list.translucent : list.mirroredTranslucent;
            EXPECT_EQ(groupSize(groups, &model), c.where == Group ? 1u : 0u) << c.alpha << " " << mirrored;
            EXPECT_EQ(entries.size(), c.where == Translucent ? 1u : 0u) << c.alpha << " " << mirrored;
            EXPECT_TRUE(others.empty() && otherEntries.empty());
        }
    // No model, nothing to draw later.
    List list;
    // Alpha 1 would lead to a group and 0.5 to the translucent list, so a null model is tried on
    // both routes.
    list.addSprite(nullptr, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
    list.addMirroredSprite(nullptr, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
    EXPECT_TRUE(list.opaqueGroups.empty() && list.mirroredTranslucent.empty());
}

TEST(DrawList, InstancesKeepTheirValuesTheBaseMatrixAndTheScreenPosition)
{
    LoggedModel model;
    List list;
    list.baseMatrix.translate(10, 0, 0);
    list.screenX = 30;
    list.screenY = 40;
    Matrix m;
    // The point (1, 1, 1) becomes (2, 2, 2) and then (12, 2, 2); with the two matrices the other
    // way round x would be (1 + 10) × 2 = 22.
    m.scale(2, 2, 2);
    list.addSprite(&model, m, {0.1f, 0.2f, 0.3f, 0.4f}, 1.0f, 0.5f, 0.6f, 0.7f, 0.8f);
    list.addSprite(&model, m, {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
    const gfx::DrawInstance& i = list.opaqueGroups.at(&model)[0];
    // The base acts after the instance's own matrix: scaled, then moved.
    EXPECT_EQ(i.matrix.transformPoint(Vector3f(1, 1, 1)), Vector3f(12, 2, 2));
    EXPECT_EQ(i.colour, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(i.alpha, 1.0f);
    EXPECT_EQ(i.glow, 0.5f);
    EXPECT_EQ(i.shininess, 0.6f);
    EXPECT_EQ(i.white, 0.7f);
    EXPECT_EQ(i.depthOffset, 0.8f);
    EXPECT_EQ(i.screenX, 30.0f);
    EXPECT_EQ(i.screenY, 40.0f);
    ASSERT_EQ(list.translucent.size(), 1u);
    EXPECT_EQ(list.translucent[0].model, &model);
    EXPECT_EQ(list.translucent[0].instance.alpha, 0.5f);
    EXPECT_EQ(list.translucent[0].instance.matrix, i.matrix);
}

TEST(DrawList, SameModelMakesOneGroupInTheOrderAdded)
{
    LoggedModel a, b;
    List list;
    // The depth offset serves as a tag for the order of adding.
    for (float depth : {1.0f, 2.0f, 3.0f})
        list.addSprite(&a, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, depth);
    list.addSprite(&b, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 9);
    ASSERT_EQ(list.opaqueGroups.size(), 2u);
    const auto& group = list.opaqueGroups.at(&a);
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0].depthOffset, 1.0f);
    EXPECT_EQ(group[2].depthOffset, 3.0f);
}

TEST(DrawList, MarkersAreCentredInFrontOfTheViewAndKeepAlphaZero)
{
    LoggedModel model; // 2 × 4 × 6
    List list;
    list.baseMatrix.translate(100, 100, 100); // markers ignore it
    // The box centre (1, 2, 3) must land on (0, 0, 1). The corner checked below lies 1 along x
    // from it, so half size and the quarter turn put it at y = 0.5.
    list.addMarker(&model, 12, 34, Vector3f(0, 0, 90), 0.5f, {0.2f, 0.4f, 0.6f, 1.0f}, 0.1f, 0.2f, 0.3f);
    // An alpha of 0, which would drop a sprite, keeps a marker: it goes to the translucent list
    // with instance alpha 0, while the colour's own fourth value is stored as 1.
    list.addMarker(&model, 5, 6, Vector3f(), 1, {0.2f, 0.4f, 0.6f, 0.0f}, 0, 0, 0);
    list.addMarker(nullptr, 5, 6, Vector3f(), 1, {1, 1, 1, 1}, 0, 0, 0);

    const gfx::DrawInstance& opaque = list.opaqueGroups.at(&model).at(0);
    const Vector3f centre = opaque.matrix.transformPoint(Vector3f(1, 2, 3));
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    EXPECT_NEAR(centre.z, 1, 1e-6);
    // Half size and a quarter turn about z: the model's x axis lies along y.
    const Vector3f corner = opaque.matrix.transformPoint(Vector3f(2, 2, 3));
    EXPECT_NEAR(corner.y, 0.5f, 1e-6);
    EXPECT_EQ(opaque.colour, Vector4f(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(opaque.alpha, 1.0f);
    EXPECT_EQ(opaque.white, 0.0f);
    EXPECT_EQ(opaque.screenX, 12.0f);
    EXPECT_EQ(opaque.screenY, 34.0f);

    ASSERT_EQ(list.translucent.size(), 1u);
    const gfx::DrawInstance& faded = list.translucent[0].instance;
    EXPECT_EQ(faded.colour, Vector4f(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(faded.alpha, 0.0f);
    EXPECT_EQ(faded.screenX, 5.0f);
    EXPECT_EQ(list.opaqueGroups.size(), 1u);
    EXPECT_TRUE(list.mirroredGroups.empty() && list.mirroredTranslucent.empty());
}

TEST(DrawList, SpriteMarkersPutOneInstanceAtEachUpgradeInItsMaterialColour)
{
    LoggedModel model;
    List list;
    zarn::Item item;
    item.type = 3;
    // Offsets add to the item's translation: (10, 20, 30) + (1, -2, 3) gives (11, 18, 33), and
    // (-4, 5, 0) gives (6, 25, 30).
    item.putUpgrade(1, -2, 3, 11);
    item.putUpgrade(-4, 5, 0, 130);
    Matrix m;
    m.translate(10, 20, 30);
    const Vector4f base(0.5f, 1, 1, 1);
    list.addSpriteMarkers(item, &model, m, base, 1.0f, 1.0f, 0, 0, 0, 0);
    const auto& group = list.opaqueGroups.at(&model);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].matrix.transformPoint(Vector3f()), Vector3f(11, 18, 33));
    EXPECT_EQ(group[1].matrix.transformPoint(Vector3f()), Vector3f(6, 25, 30));
    // The expected colours come from materialColor itself, so this checks which material and base
    // colour are used, not the colours themselves.
    EXPECT_EQ(group[0].colour, zarn::materialColor(11, base, 1.0f));
    EXPECT_EQ(group[1].colour, zarn::materialColor(130, base, 1.0f));
}

TEST(DrawList, ClearEmptiesEverythingAndResetsBaseAndScreenPosition)
{
    LoggedModel model;
    List list;
    list.baseMatrix.scale(3, 3, 3);
    list.screenX = 7;
    list.screenY = 8;
    // One sprite for each of the four containers, so clear() has something to remove from all of
    // them.
    list.addSprite(&model, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
    list.addSprite(&model, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
    list.addMirroredSprite(&model, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
    list.addMirroredSprite(&model, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
    list.clear();
    EXPECT_TRUE(list.opaqueGroups.empty() && list.mirroredGroups.empty());
    EXPECT_TRUE(list.translucent.empty() && list.mirroredTranslucent.empty());
    EXPECT_EQ(list.baseMatrix, Matrix());
    EXPECT_EQ(list.screenX, 0.0f);
    EXPECT_EQ(list.screenY, 0.0f);
}

} // namespace
