#pragma once
// Binary PBM (P4) of a 1-bit bitmap whose rows are stride bytes, 1 = black.
#include <cstdint>
#include <string>

bool WritePbmFile(const std::string& path, int width, int height, int stride, const std::uint8_t* bits);
