// Reading a .frm frame file back, for checking what the plug-in wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameMaterialRecord {
    std::string texture;
    float colours[4][4]; // ambient, diffuse, specular, emissive
};

struct FrameFile {
    std::vector<float> vertices; // six per vertex: position, normal
    std::vector<uint32_t> indices;
    uint32_t zero = 0xFFFFFFFF;
    std::vector<float> texCoords;
    std::vector<FrameMaterialRecord> materials;
    std::vector<uint32_t> triangleMaterials;

    size_t VertexCount() const { return vertices.size() / 6; }
};

// False when the bytes end early or do not end where the file should.
bool ParseFrameFile(const std::string& bytes, FrameFile& frame);

// Little-endian bytes, for building an expected file by hand.
class FrameBytes {
public:
    FrameBytes& U32(uint32_t v);
    FrameBytes& F32(float f);
    FrameBytes& Text(const std::string& s); // with its 0 byte
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
