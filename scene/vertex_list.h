// One set of vertex data: positions and the normals that belong to them.
// A model description keeps one per keyframe, every model instance keeps
// its own (the animation blends frames into it and owners may deform it),
// and the .dam reader and writer move whole lists. The list owns its arrays;
// both are plain Vec3 arrays so they go to GL vertex and normal arrays as
// they are.
#pragma once

#include "core/vector.h"

#include <iosfwd>
#include <vector>

class CVertexList {
public:
    CVertexList() = default;
    // Copies both arrays; the normals are cut or padded with zero vectors to
    // the length of the positions.
    CVertexList(const std::vector<Vec3>& positionList, const std::vector<Vec3>& normalList);
    // a × (1 − t) + b × t for positions and normals, with t held to 0..1;
    // normals are not renormalised. Throws std::runtime_error with the text
    // "CVertexList ctor error: CVertexLists Dissimilar Sizes!" when the
    // position arrays differ in length.
    CVertexList(const CVertexList& a, const CVertexList& b, float t);

    // One vertex block of a model file: a 32-bit count V, then V records of
    // position x, y, z and normal x, y, z (32-bit floats). False on a short
    // stream or a count larger than the rest of the stream can hold; the list
    // is then left as it was.
    bool Read(std::istream& in);
    bool Write(std::ostream& out) const;

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
};
