#pragma once

#include <cstdint>
#include <span>

namespace zarn {

// A run of kinds of one index table bound to slots: kinds firstKind …
// lastKind take consecutive slots from firstSlot, or all of them firstSlot
// when `shared`. Kinds in no run have no model.
struct IndexRun {
    int32_t firstKind;
    int32_t lastKind;
    int32_t firstSlot;
    bool shared;
};

// The models of zone decorations, by decoration kind (100 kinds).
std::span<const IndexRun> decorationIndexRuns();
// The main model of each static zone object, by object kind (134 kinds).
std::span<const IndexRun> objectIndexRuns();
// The second, moving model of an object kind: cage doors and the lid.
std::span<const IndexRun> objectIndex2Runs();

} // namespace zarn
