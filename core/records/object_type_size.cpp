/*
 * Looks up the box of an object kind in a constant table, where each row gives one size to a range
 * of kinds. objectSize calls this and multiplies the result by the object's own scale.
 */
#include "core/records/zone_records.h"

namespace zarn {

namespace {

// Both ends belong to the range; a single kind has the same number twice.
struct SizeRow {
    int32_t firstKind;
    int32_t lastKind;
    float x, y, z;
};

// Object boxes in blocks; kinds not listed are (1, 1, 1).
constexpr SizeRow objectSizes[] = {
    {0, 0, 2.0f, 2.0f, 4.0f},
    {1, 1, 4.0f, 4.0f, 4.0f},
    {94, 94, 4.0f, 4.0f, 4.0f},
    {2, 2, 2.0f, 2.0f, 3.0f},
    {3, 3, 2.0f, 1.0f, 3.0f},
    {128, 129, 2.0f, 1.0f, 3.0f},
    {4, 5, 4.0f, 1.0f, 4.0f},
    {6, 6, 2.0f, 1.0f, 2.0f},
    {127, 127, 2.0f, 1.0f, 2.0f},
    {7, 7, 2.0f, 1.0f, 4.0f},
    {8, 16, 1.0f, 0.1f, 1.0f},
    {21, 22, 3.0f, 2.0f, 1.0f},
    {24, 24, 3.0f, 3.0f, 1.0f},
    {28, 28, 1.0f, 1.0f, 0.5f},
    {30, 31, 3.0f, 0.4f, 0.4f},
    {32, 32, 1.65f, 2.1f, 1.0f},
    {37, 38, 2.0f, 2.0f, 2.0f},
    {100, 101, 2.0f, 2.0f, 2.0f},
    {39, 39, 2.0f, 2.0f, 1.0f},
    {102, 104, 2.0f, 2.0f, 1.0f},
    {42, 42, 3.0f, 1.0f, 4.5f},
    {45, 56, 3.0f, 1.0f, 4.5f},
    {44, 44, 4.0f, 1.0f, 1.0f},
    {60, 62, 2.0f, 1.0f, 1.0f},
    {67, 73, 2.0f, 1.0f, 1.0f},
    {63, 64, 2.0f, 2.0f, 8.0f},
    {66, 66, 2.0f, 2.0f, 8.0f},
    {65, 65, 1.0f, 1.0f, 4.0f},
    {83, 83, 2.0f, 2.0f, 0.5f},
    {84, 87, 3.0f, 3.0f, 4.0f},
    {88, 88, 3.0f, 3.0f, 2.0f},
    {93, 93, 3.0f, 3.0f, 2.0f},
    {116, 116, 3.0f, 3.0f, 2.0f},
    {126, 126, 3.0f, 3.0f, 2.0f},
    {89, 89, 1.0f, 1.5f, 1.0f},
    {95, 96, 2.0f, 2.0f, 0.25f},
    {98, 98, 3.0f, 3.0f, 3.0f},
    {99, 99, 1.5f, 1.5f, 1.0f},
    {118, 124, 1.5f, 1.5f, 2.0f},
    {125, 125, 3.0f, 1.0f, 5.0f},
    {130, 130, 2.0f, 3.0f, 3.0f},
    {131, 133, 4.0f, 4.0f, 2.5f},
};

} // namespace

quoral::Vector3f objectTypeSize(int32_t kind)
{
    // The first matching row wins, but no two ranges overlap, so the order of the rows does not
    // affect the result. Kind 50 falls in 45 to 56 and gives (3, 1, 4.5); 43 lies between rows and
    // matches none.
    for (const SizeRow& row : objectSizes) {
        if (kind >= row.firstKind && kind <= row.lastKind)
            return quoral::Vector3f(row.x, row.y, row.z);
    }
    return quoral::Vector3f(1.0f, 1.0f, 1.0f);
}

} // namespace zarn
