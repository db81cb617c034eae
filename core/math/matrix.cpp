/*
 * Builds, combines and applies 4 × 4 transforms in place. Axis rotations, scales and translation
 * rewrite just the columns they affect, while rotation about a free axis builds a whole matrix and
 * hands it to multiply. Since each step multiplies on the right, the last call acts on a point
 * first: translate followed by rotateZ turns the point about the origin, then moves it. Inversion
 * works on a copy of the elements and writes back only on success.
 */
#include "core/math/matrix.h"

#include <cmath>
#include <utility>

namespace quoral {
namespace {

constexpr float degreesToRadians = 0.017453292f;

// column[c] ← a · column[c] + b · column[d] and column[d] ← a · column[d] + e · column[c],
// both from the old columns: the shape every axis rotation takes.
void mixColumns(float* m, int c, int d, float cosine, float sineC, float sineD)
{
    for (int r = 0; r < 4; ++r) {
        // Both old entries are read before either is written, or column d would be mixed from the
        // new column c.
        float oldC = m[4 * c + r];
        float oldD = m[4 * d + r];
        m[4 * c + r] = cosine * oldC + sineC * oldD;
        m[4 * d + r] = cosine * oldD + sineD * oldC;
    }
}

void scaleColumn(float* m, int c, float s)
{
    if (s == 1.0f)
        return;
    for (int r = 0; r < 4; ++r)
        m[4 * c + r] = m[4 * c + r] * s;
}

} // namespace

void Matrix::setIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix::multiply(const Matrix& other)
{
    // Every result column needs all four old columns of m, so nothing is written back until the
    // end; this also lets a matrix be multiplied by itself.
    float result[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result[4 * c + r] = m[r] * other.m[4 * c] + m[4 + r] * other.m[4 * c + 1] +
                                m[8 + r] * other.m[4 * c + 2] + m[12 + r] * other.m[4 * c + 3];
    std::copy(result, result + 16, m);
}

void Matrix::translate(float x, float y, float z)
{
    // The offset is measured along the current axes: after scale(2, 2, 2) on an identity,
    // translate(1, 0, 0) moves the origin by 2. Row 3 is included so that a projection already in
    // the matrix keeps its w right.
    for (int r = 0; r < 4; ++r)
        m[12 + r] = x * m[r] + y * m[4 + r] + z * m[8 + r] + m[12 + r];
}

void Matrix::translateBy(const Vector3f& v) { translate(v.x, v.y, v.z); }

void Matrix::scale(float sx, float sy, float sz)
{
    scaleColumn(m, 0, sx);
    scaleColumn(m, 1, sy);
    scaleColumn(m, 2, sz);
}

void Matrix::scaleXY(float sx, float sy)
{
    scaleColumn(m, 0, sx);
    scaleColumn(m, 1, sy);
}

void Matrix::rotateX(float degrees)
{
    float a = degrees * degreesToRadians;
    float c = std::cos(a), s = std::sin(a);
    mixColumns(m, 1, 2, c, s, -s);
}

void Matrix::rotateY(float degrees)
{
    float a = degrees * degreesToRadians;
    float c = std::cos(a), s = std::sin(a);
    // The sines have the opposite signs to rotateX and rotateZ because a positive turn about y
    // carries z towards x, while the columns are passed in the order x, z.
    mixColumns(m, 0, 2, c, -s, s);
}

void Matrix::rotateZ(float degrees)
{
    float a = degrees * degreesToRadians;
    float c = std::cos(a), s = std::sin(a);
    // At 90 degrees, rounding aside, column 0 becomes the old column 1 and column 1 the negated
    // old column 0.
    mixColumns(m, 0, 1, c, s, -s);
}

void Matrix::rotate(float degrees, float x, float y, float z)
{
    Vector3f axis(x, y, z);
    if (axis.length() == 0.0f)
        return;
    axis.normalize();
    x = axis.x;
    y = axis.y;
    z = axis.z;
    float a = degrees * degreesToRadians;
    float c = std::cos(a), s = std::sin(a);
    // The entries below hold for a unit axis only, hence the normalisation above. For the axis (0,
    // 0, 1) they reduce to rotateZ: m[0] and m[5] are c, m[1] is s and m[4] is -s.
    float t = 1.0f - c;
    Matrix r;
    r.m[0] = x * x * t + c;
    r.m[1] = x * y * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[3] = 0;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[7] = 0;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    r.m[11] = 0;
    r.m[12] = 0;
    r.m[13] = 0;
    r.m[14] = 0;
    r.m[15] = 1;
    multiply(r);
}

void Matrix::rotateAroundAxis(float degrees, const Vector3f& axis)
{
    rotate(degrees, axis.x, axis.y, axis.z);
}

Vector3f Matrix::transformPoint(const Vector3f& p) const
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    return Vector3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

Vector3f Matrix::transformDirection(const Vector3f& d) const
{
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d.x + m[4 + r] * d.y + m[8 + r] * d.z;
    return Vector3f(out[0], out[1], out[2]);
}

void Matrix::setPerspective(float fovY, float aspect, float near, float far)
{
    float f = 1.0f / std::tan(fovY / 2.0f);
    for (float& e : m)
        e = 0.0f;
    m[0] = f / aspect;
    m[5] = f;
    // With near 1 and far 101, m[10] is 1.01 and m[14] is -1.01: z = 1 gives 0 / 1 = 0, and z =
    // 101 gives 101 / 101 = 1. Equal planes would divide by zero.
    m[10] = far / (far - near);
    m[11] = 1.0f;
    m[14] = -near * far / (far - near);
}

// Gauss–Jordan on [M | I] with partial pivoting. The pivot search bubbles
// the larger row upward from the bottom (a strict comparison, so on a tie the
// upper row stays), and in the first two eliminations a right-half column
// whose pivot-row entry is 0 is left alone; both decide the last bits of the
// result, so they are kept as they are.
bool Matrix::invert()
{
    float rows[4][8];
    // Pivoting swaps these pointers, not the row contents, so from here on rows must be reached
    // through row.
    float* row[4] = {rows[0], rows[1], rows[2], rows[3]};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            rows[r][c] = m[4 * c + r];
            rows[r][4 + c] = (r == c) ? 1.0f : 0.0f;
        }

    for (int p = 0; p < 4; ++p) {
        for (int r = 3; r > p; --r)
            if (std::fabs(row[r][p]) > std::fabs(row[r - 1][p]))
                std::swap(row[r], row[r - 1]);
        if (row[p][p] == 0.0f)
            return false;
        float multiplier[4] = {};
        for (int r = p + 1; r < 4; ++r)
            multiplier[r] = row[r][p] / row[p][p];
        // Entries below the pivot in column p are not cleared, because the back substitution reads
        // only the pivots and what lies right of them.
        for (int c = p + 1; c < 8; ++c) {
            float s = row[p][c];
            if (c >= 4 && p < 2 && s == 0.0f)
                continue;
            for (int r = p + 1; r < 4; ++r)
                row[r][c] -= multiplier[r] * s;
        }
    }

    for (int p = 3; p >= 0; --p) {
        float s = 1.0f / row[p][p];
        // Row p + 1 is already solved, and its term is subtracted here; the terms of rows further
        // down were subtracted by the loop below in earlier passes.
        for (int c = 4; c < 8; ++c)
            row[p][c] = (p == 3) ? row[p][c] * s : s * (row[p][c] - row[p + 1][c] * row[p][p + 1]);
        // Stops short of row p - 1, which takes its row p term in the next pass; subtracting it
        // here too would count it twice.
        for (int q = 0; q < p - 1; ++q)
            for (int c = 4; c < 8; ++c)
                row[q][c] -= row[p][c] * row[q][p];
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[4 * c + r] = row[r][4 + c];
    return true;
}

} // namespace quoral
