#pragma once
#include "quoral/drawings/drawing.h"

namespace platform::gpu {
class Buffer;
}

namespace quoral {

class D3D11Engine;

// A drawing's triangles in GPU buffers, replaced whole at each update and
// drawn every frame with the node's colour, mask and texture.
class D3D11Drawing : public Drawing {
public:
    explicit D3D11Drawing(D3D11Engine* engine) : engine(engine) {}
    ~D3D11Drawing() override;

    void update() override;
    // The node may be null: then the colour is used as given and no mask
    // filter applies.
    void draw(Node* node, const Vector4f& colour) override;

    platform::gpu::Buffer* vertexBuffer = nullptr;
    platform::gpu::Buffer* indexBuffer = nullptr;
    int32_t indexCount = 0;
    // Whether every vertex colour is a finite number, so that a zero alpha
    // times it stays zero.
    bool coloursFinite = true;

private:
    void releaseBuffers();
    D3D11Engine* engine;
};

} // namespace quoral
