#include "render/zones/vertex_draw_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

gfx::VoxelVertex tagged(uint8_t tag) { return {tag, uint8_t(tag + 1), uint8_t(tag + 2), 0, tag, 0, 0, 255}; }

// What each list draws: its indices' vertex tags in order.
std::vector<uint8_t> drawn(const std::vector<gfx::VoxelVertex>& vertices, const std::vector<uint32_t>& list)
{
    std::vector<uint8_t> tags;
    for (uint32_t i : list)
        tags.push_back(i < vertices.size() ? vertices[i].x : uint8_t(0xEE));
    return tags;
}

// Two lists sharing vertices, one vertex no list uses and an index past
// the end: every list draws what it drew, the vertices lie in the order
// the lists first use them, the unused one last, the stray index stays
// past the end.
TEST(VertexDrawOrder, VerticesLieInTheOrderTheListsFirstUseThemAndEveryListDrawsTheSame)
{
    std::vector<gfx::VoxelVertex> vertices;
    for (uint8_t tag = 0; tag < 8; ++tag)
        vertices.push_back(tagged(uint8_t(10 * tag)));
    std::vector<uint32_t> first = {6, 7, 4, 6, 4, 5};
    std::vector<uint32_t> second = {4, 0, 1, 2, 3, 9};
    std::vector<uint32_t> empty;
    const std::vector<uint8_t> firstDrew = drawn(vertices, first), secondDrew = drawn(vertices, second);

    gfx::layVerticesInDrawOrder(vertices, {&empty, &first, &second});

    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_EQ(drawn(vertices, first), firstDrew);
    EXPECT_EQ(drawn(vertices, second), secondDrew);
    EXPECT_EQ(first, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(second, (std::vector<uint32_t>{2, 4, 5, 6, 7, 9}));
    const uint8_t order[8] = {60, 70, 40, 50, 0, 10, 20, 30};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(vertices[k].x, order[k]) << k;
        EXPECT_EQ(vertices[k].red, order[k]) << k;
    }
    EXPECT_TRUE(empty.empty());
}

TEST(VertexDrawOrder, NoVerticesOrNoListsLeaveEverythingAsItWas)
{
    std::vector<gfx::VoxelVertex> none;
    std::vector<uint32_t> stray = {3, 1};
    gfx::layVerticesInDrawOrder(none, {&stray});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(stray, (std::vector<uint32_t>{3, 1}));

    std::vector<gfx::VoxelVertex> three = {tagged(5), tagged(6), tagged(7)};
    gfx::layVerticesInDrawOrder(three, {});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].x, 5);
    EXPECT_EQ(three[2].x, 7);
}

} // namespace
