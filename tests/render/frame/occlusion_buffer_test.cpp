#include "render/frame/occlusion_buffer.h"

#include <gtest/gtest.h>

namespace occlusion_buffer {

// An eye at the origin looking along +y, z up: clip x = x, clip y = z,
// w = y (a 90-degree view), over a picture of 40 × 40 coarse pixels.
quoral::Matrix lookingAlongY()
{
    quoral::Matrix m;
    for (float& v : m.m)
        v = 0;
    m.m[0] = 1;  // x → clip x
    m.m[9] = 1;  // z → clip y
    m.m[7] = 1;  // y → w
    m.m[6] = 1;  // and clip z, unused
    return m;
}

struct Box {
    float lo[3], hi[3];
};

// A wall of filled cells 10 blocks ahead, 10 wide and high round the view
// axis: what lies wholly behind it in its outline is hidden; what reaches
// past its outline, in front of it, or round the eye is not.
TEST(OcclusionBuffer, HidesOnlyWhatLiesWhollyBehindAnOccludersOutline)
{
    gfx::OcclusionBuffer buffer;
    buffer.begin(lookingAlongY(), 40, 40);
    const Box small{{-1, 30, -1}, {1, 32, 1}};
    EXPECT_FALSE(buffer.isHidden(small.lo, small.hi)) << "nothing drawn yet";
    const Box wall{{-5, 10, -5}, {5, 11, 5}};
    buffer.addOccluder(wall.lo, wall.hi);
    ASSERT_FALSE(buffer.empty());
    struct Case {
        Box box;
        bool hidden;
        const char* what;
    };
    const Case cases[] = {
        {small, true, "far behind the middle"},
        {{{-30, 30, -1}, {-25, 32, 1}}, false, "behind, but past the outline's side"},
        {{{-1, 12, -1}, {1, 13, 1}}, true, "just behind"},
        {{{-1, 10.5f, -1}, {1, 13, 1}}, false, "reaching into the wall's depth"},
        {{{-1, 5, -1}, {1, 6, 1}}, false, "in front"},
        {{{-25, 30, -25}, {25, 32, 25}}, false, "larger than the wall"},
        {{{-1, -5, -1}, {1, 40, 1}}, false, "round the eye"},
        {{{100, 30, 0}, {101, 31, 1}}, false, "off the picture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer.isHidden(c.box.lo, c.box.hi), c.hidden) << c.what;
}

// An occluder reaching round the eye, or too small to cover a coarse pixel
// whole, marks nothing.
TEST(OcclusionBuffer, OccludersRoundTheEyeOrSmallerThanAPixelMarkNothing)
{
    gfx::OcclusionBuffer buffer;
    buffer.begin(lookingAlongY(), 40, 40);
    const Box roundEye{{-10, -1, -10}, {10, 11, 10}};
    buffer.addOccluder(roundEye.lo, roundEye.hi);
    const Box speck{{0.01f, 20, 0.01f}, {0.02f, 21, 0.02f}};
    buffer.addOccluder(speck.lo, speck.hi);
    EXPECT_TRUE(buffer.empty());
}

} // namespace occlusion_buffer

namespace occlusion_buffer {

// A wall from beside the eye to well ahead of it, as a street's house
// front: the part ahead of the near limit still hides what lies behind it,
// while a box of filled cells round the eye itself stays no occluder.
TEST(OcclusionBuffer, AnOccluderReachingPastTheEyeCountsByItsPartAhead)
{
    gfx::OcclusionBuffer buffer;
    buffer.begin(lookingAlongY(), 40, 40);
    const Box street{{2, -4, -5}, {3, 30, 5}};
    buffer.addOccluder(street.lo, street.hi);
    ASSERT_FALSE(buffer.empty());
    const Box behindTheFront{{8, 10, -1}, {9, 11, 1}};
    EXPECT_TRUE(buffer.isHidden(behindTheFront.lo, behindTheFront.hi));
    const Box inTheStreet{{0, 10, -1}, {1, 11, 1}};
    EXPECT_FALSE(buffer.isHidden(inTheStreet.lo, inTheStreet.hi));

    gfx::OcclusionBuffer round;
    round.begin(lookingAlongY(), 40, 40);
    const Box holdingTheEye{{-1, -1, -1}, {1, 30, 1}};
    round.addOccluder(holdingTheEye.lo, holdingTheEye.hi);
    EXPECT_TRUE(round.empty());
}

} // namespace occlusion_buffer
