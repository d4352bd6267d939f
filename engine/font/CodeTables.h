#pragma once
// Code tables: for a code table (0, 1 or 3) and a page, which UTF-16 code each byte
// value of a pixel font stands for. Table 0 has 8 pages, table 1 has 10, table 3 has 4.
#include <cstdint>

#include "engine/GofError.h"

// Byte value under which the page holds `code`: codes below 128 are their own byte,
// any other code the first byte whose entry equals it. `byteOut` is left alone on error.
GofError CodeToDevice(std::uint32_t code, int table, int page, std::uint8_t* byteOut);

// The page's entry for `byte` (0 = no character there).
GofError DeviceToCode(std::uint8_t byte, int table, int page, std::uint16_t* codeOut);

// The 256 entries of a page (byte value -> UTF-16 code, 0 = none), null for a table or page
// that does not exist. The designer's character sets of the Qo, Vy and Ry families are these
// pages, so that both code a text alike.
const std::uint16_t* CodeTablePage(int table, int page);
