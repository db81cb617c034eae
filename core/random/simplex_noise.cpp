/*
 * Computes smooth 2D noise by finding the triangle of a skewed grid that holds the point and
 * summing a fading gradient from each of its three corners. The gradients are picked through
 * lookup tables shared by all callers, which initNoiseTables must fill first. Until then the
 * tables are zero and every corner takes gradient 0.
 */
#include "core/random/simplex_noise.h"

#include "core/math/float_to_int.h"

#include <cmath>
#include <cstdint>

namespace zarn {
namespace {

constexpr uint8_t referencePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
    140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
    247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
    57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
    74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
    65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
    200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
    52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
    218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
    184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

constexpr double grad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0},
                                 {1, 0, 1},  {-1, 0, 1},  {1, 0, -1}, {-1, 0, -1},
                                 {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// Doubled to 512 entries so the nested lookups need no second wrap: the largest index is 255 + 1 +
// 255 = 511.
uint8_t perm[512];
uint8_t permMod12[512];

const double F2 = 0.5 * (std::sqrt(3.0) - 1.0);
const double G2 = (3.0 - std::sqrt(3.0)) / 6.0;

double cornerContribution(double x, double y, int g)
{
    // A corner's influence falls to zero at a distance of √0.5, so it fades out without a seam.
    // With g = 0 at (0.5, 0), t is 0.25 and the result is 0.25⁴ · 0.5, about 0.00195.
    double t = 0.5 - x * x - y * y;
    if (t < 0.0)
        return 0.0;
    t *= t;
    return t * t * (grad3[g][0] * x + grad3[g][1] * y);
}

} // namespace

void initNoiseTables()
{
    for (int i = 0; i < 512; ++i) {
        perm[i] = referencePermutation[i & 255];
        permMod12[i] = static_cast<uint8_t>(perm[i] % 12);
    }
}

float simplexNoise2D(double xin, double yin)
{
    double x = xin * 0.32;
    double y = yin * 0.32;
    double s = (x + y) * F2;
    int32_t i = floorToInt32(x + s);
    int32_t j = floorToInt32(y + s);
    // The cast makes the sum a double, so large i and j cannot overflow int32.
    double t = (static_cast<double>(i) + j) * G2;
    double x0 = x - (i - t);
    double y0 = y - (j - t);

    // The middle corner is (1, 0) when x0 is larger, otherwise (0, 1); a tie takes the second.
    int i1 = x0 > y0 ? 1 : 0;
    int j1 = x0 > y0 ? 0 : 1;
    double x1 = x0 - i1 + G2;
    double y1 = y0 - j1 + G2;
    double x2 = x0 - 1.0 + 2.0 * G2;
    double y2 = y0 - 1.0 + 2.0 * G2;

    // The mask wraps negative cells too, -1 to 255, so the gradients repeat every 256 cells.
    int ii = i & 255;
    int jj = j & 255;
    int g0 = permMod12[ii + perm[jj]];
    int g1 = permMod12[ii + i1 + perm[jj + j1]];
    int g2 = permMod12[ii + 1 + perm[jj + 1]];

    double sum = cornerContribution(x0, y0, g0) + cornerContribution(x1, y1, g1) +
                 cornerContribution(x2, y2, g2);
    return static_cast<float>(70.0 * sum);
}

} // namespace zarn
