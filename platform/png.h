// PNG pictures through libpng.
#pragma once
#include <string>

#include "platform/display.h"

namespace tb {

// Writes an RGB picture as a PNG file; throws std::runtime_error on failure.
void savePng(const Image& image, const std::string& path);
// Reads a PNG file as an RGB picture (any PNG colour type; alpha ignored); throws on failure.
Image loadPng(const std::string& path);

}  // namespace tb
