#pragma once
#include "quoral/core/document_properties.h"

#include <cstdint>
#include <span>

namespace quoral {

class Engine;
class Node;

// Reads a scene of the older ".qra" chunk format under the parent: objects,
// the node tree, document properties; then links the tree, makes shared
// keyables unique (unless load flag 1), loads the fonts the file asks for,
// connects scroll widgets to their targets and lays the widgets out at the
// page size (unless load flag 2). Every size in the file is bounded by the chunk
// around it, so a damaged file ends early instead of looping or overrunning.
void readLegacyScene(Engine& engine, std::span<const uint8_t> bytes, Node* parent,
                     int32_t loadFlags, DocumentProperties& properties);

} // namespace quoral
