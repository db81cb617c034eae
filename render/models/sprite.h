#pragma once

#include "core/math/vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Graphics;
class VertexBuffer;
class IndexBuffer;
} // namespace gfx

namespace zarn {

// A voxel model: a box of coloured voxels (x fastest, then y, then z; z up),
// the GPU mesh built from it and the settings that colour that mesh. Black
// (0, 0, 0) is empty. Changing voxels, tint or brightness shows only after
// the next buildMesh. The model has no lock: one thread owns it at a time.
class Sprite {
public:
    Sprite(gfx::Graphics* graphics, bool bright);
    // A snapshot: the other's grid and settings with a mesh of its own;
    // attachment points stay behind.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();

    // Reads a model file. A file that cannot be opened, is shorter than its
    // header or has a size outside 1 … 255 leaves the model unchanged (the
    // last two are logged); missing voxel bytes read as empty. A model that
    // is to be meshed and has more than maxMeshQuads faces is logged and
    // leaves the model empty: no grid, sizes 0, no mesh.
    void load(const std::string& path, bool plainFlag, bool noMesh);
    // Copies sizeX × sizeY × sizeZ voxels of 3 bytes; any size 0 or less
    // gives no grid and reads nothing. A model that is not plain collects its
    // marker voxels anew.
    void setVoxels(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const uint8_t* rgb, bool noMesh);
    // An all-empty grid of the new sizes; the mesh stays as it was.
    void resize(int32_t sizeX, int32_t sizeY, int32_t sizeZ);

    // Writes outside the grid are ignored; reads outside it give the shared
    // empty colour.
    void setVoxel(int32_t x, int32_t y, int32_t z, const uint8_t* rgb);
    // Colour values on the doubled scale (0 … 510): halved, clamped, truncated.
    void setVoxelFromFloat(int32_t x, int32_t y, int32_t z, float r, float g, float b);
    const uint8_t* voxelAt(int32_t x, int32_t y, int32_t z) const;

    int32_t getSizeX() const { return sizeX; }
    int32_t getSizeY() const { return sizeY; }
    int32_t getSizeZ() const { return sizeZ; }
    bool hasGrid() const { return voxels != nullptr; }
    bool isPlain() const { return plain; }
    bool isBright() const { return bright; }

    void setBright(bool value) { bright = value; }
    void setTint(const uint8_t* rgb);
    const uint8_t* getTint() const { return tint; }
    std::vector<quoral::Vector3i>& attachmentListAt(int32_t key);
    // Where the marker voxels of a model that is not plain lie, for colour
    // 0 pure red, 1 pure green, 2 pure blue; x outermost, z innermost. Empty
    // for a plain model and for any other colour index.
    const std::vector<quoral::Vector3i>& markerList(int32_t colour) const;

    // While held, meshes are built as before but their device buffers wait
    // (with what a load would log) for releaseHeldBuffers, which makes them
    // in the order an unheld model would have. A model held on one thread
    // can be loaded there while the thread that owns the device makes the
    // buffers of the models before it.
    void holdBuffers();
    void releaseHeldBuffers();

    bool bindBuffers();
    void draw();
    void drawAgain();
    // The same, leaving out the face groups whose faces are all turned away
    // from `eye` (in the model's voxel units, as its matrix places it), for
    // drawing where back faces are culled; a NaN eye draws every face.
    void drawFacing(const quoral::Vector3f& eye);
    void drawAgainFacing(const quoral::Vector3f& eye);
    void refreshBuffers();

    // Where a ray, in the model's voxel units, enters the first filled voxel:
    // the distance along the direction, or maxDistance for none. A ray whose
    // line misses the bounding box leaves both outputs untouched.
    float rayHit(const quoral::Vector3f& origin, const quoral::Vector3f& direction, float maxDistance,
                 quoral::Vector3i& hitVoxel, quoral::Vector3i& hitNormal) const;

    // The most faces one model may have. Model files come from outside, and
    // a grid of scattered voxels would otherwise ask for gigabytes (a 255³
    // checkerboard has 50 million faces); at this bound a mesh holds at most
    // 32 MiB of vertices and 52 MiB of indices. Every solid shape of the
    // largest grid fits (a full 255³ box has 390,150 faces), and so does a
    // 64³ checkerboard (786,432).
    static constexpr int32_t maxMeshQuads = 1 << 20;

    // Replaces the mesh: one quad per face between a drawn voxel and empty
    // space, shaded by ambient occlusion. `margin` voxels at the x and y
    // borders are not meshed, yet still shade their neighbours. A grid with
    // more than maxMeshQuads faces is refused before any vertex is made:
    // the result is false and the mesh is left like an empty one.
    bool buildMesh(int32_t margin);
    // Red, green, blue and light of one corner of a face.
    quoral::Vector4f vertexColour(int32_t x, int32_t y, int32_t z, const quoral::Vector3f& base,
                                  const quoral::Vector3i& normal) const;
    // The open share of the voxels in front of a face corner, at least 0.5;
    // 0 when nothing was sampled.
    float occlusionAt(int32_t x, int32_t y, int32_t z, const quoral::Vector3i& normal) const;

    const gfx::VertexBuffer* getVertexBuffer() const { return vertexBuffer.get(); }
    const gfx::IndexBuffer* getIndexBuffer() const { return indexBuffer.get(); }
    int32_t getVertexCount() const { return vertexCount; }
    int32_t getTriangleCount() const { return triangleCount; }
    // The mesh's faces lie in six groups by the way they look: −x, −y, −z,
    // +x, +y, +z (groups 0 to 5). After them the index buffer repeats
    // groups so that any three groups, one to an axis (all an eye outside
    // the model's box can see), lie next to each other.
    static constexpr int32_t faceGroupSequence[13] = {0, 1, 2, 3, 4, 5, 0, 4, 2, 3, 1, 5, 0};
    const int32_t* getFaceTriangles() const { return faceTriangles; }
    // The fewest triangles, in one range of the index buffer, that hold
    // every group with its bit set in `groups` (0 … 63).
    struct FaceRange {
        int32_t first = 0, count = 0;
    };
    FaceRange faceRange(unsigned groups) const { return faceRanges[groups & 63u]; }

private:
    bool inGrid(int32_t x, int32_t y, int32_t z) const;
    // Byte offset of an in-grid voxel, in 64 bits.
    size_t voxelOffset(int32_t x, int32_t y, int32_t z) const;
    bool isEmptyAt(int32_t x, int32_t y, int32_t z) const;
    // No grid, sizes 0, no mesh: a model as constructed.
    void clear();

    void collectMarkers();
    void findFaceRanges();
    void say(const std::string& line);
    // The device buffers of a built mesh; 32-bit indices when there are any.
    void makeBuffers(const std::vector<uint8_t>& vertexBytes, const std::vector<uint16_t>& indices16,
                     const std::vector<uint32_t>& indices32);

    // The mesh built while the buffers are held, and the load's log lines.
    struct HeldMesh {
        bool meshed = false;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices16;
        std::vector<uint32_t> indices32;
        std::string log;
    };
    std::unique_ptr<HeldMesh> held;

    std::map<int32_t, std::vector<quoral::Vector3i>> attachmentPoints;
    std::vector<quoral::Vector3i> markers[3];
    gfx::Graphics* graphics; // not owned
    std::unique_ptr<uint8_t[]> voxels;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::unique_ptr<gfx::IndexBuffer> indexBuffer;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t faceTriangles[6] = {};
    FaceRange faceRanges[64] = {};
    // The grid's sizes when the mesh was built: a resize keeps the mesh.
    float meshedSize[3] = {0, 0, 0};
    int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
    bool plain = true;
    bool bright;
    int32_t occlusionRadius = 3;
    uint8_t tint[3] = {0, 0, 0};
};

// True for the empty colour; unless `plainFlag`, also for the three marker
// colours pure red, green and blue, which fill a cell but are never drawn.
bool isSpecialVoxelColour(const uint8_t* rgb, bool plainFlag);
bool rgbEqual(const uint8_t* a, const uint8_t* b);
bool rgbNotEqual(const uint8_t* a, const uint8_t* b);

} // namespace zarn
