#pragma once
// Writes a frame read back from the renderer to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Screenshot {
public:
    // rgba: width * height * 4 bytes, top row first. False when the size is wrong or the file cannot be
    // written.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba);
};

}  // namespace platform
