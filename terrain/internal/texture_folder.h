// The folder prefix of texture files, from the global variable path_texture.
// Land types and the terrain load every texture through it; a missing
// variable (after the variable table's own box) counts as no prefix, never
// as nothing to read.
#pragma once

#include <string>

std::string TextureFolder();
