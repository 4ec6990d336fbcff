// The LZW compression of a GIF frame's colour indices, as the format has it: variable-width codes
// from minCodeSize + 1 up to 12 bits, packed from the low bit up, a clear code first and whenever
// the table is full, an end code last, cut into sub-blocks of at most 255 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lf::chrome {

// The image data that follows an image descriptor: the minimum code size byte, the sub-blocks
// and the empty block that ends them. Every index must be below 1 << minCodeSize (2 to 8).
std::string GifImageData(const std::vector<uint8_t>& indices, int minCodeSize);

}  // namespace lf::chrome
