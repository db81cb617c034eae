#pragma once

#include "core/math/matrix.h"

#include <cstdint>

namespace zarn {
struct Item;
}

// What the interface's previews of creatures, items and models share: a
// narrow perspective of their own that puts the model's axis at a pixel of
// the widget.
namespace gfx {

// The preview perspective: 45 degrees high, mirrored in x.
quoral::Matrix previewPerspective(int32_t width, int32_t height);
// The same moved so that
// the view axis meets pixel (x, y) of a W × H screen (y from the top), with
// depth shifted by z.
quoral::Matrix previewProjection(int32_t width, int32_t height, float x, float y, float z);

// The size an item's model is fitted to: its largest side, with room for a
// flat model to stand, and half as much again for items of type 4.
int32_t itemPreviewSize(const zarn::Item& item, int32_t sx, int32_t sy, int32_t sz);

// How much a picture drawn to the size `fittedTo` is scaled so that the
// model, turned any way, stays inside the square that size fills: a model
// whose diagonal is longer than the size is drawn smaller (a block of equal
// sides by up to 1/sqrt(3)), a long thin one as it is. 1 for an empty model.
float itemPictureFit(float fittedTo, int32_t sx, int32_t sy, int32_t sz);

} // namespace gfx
