#pragma once
// EAN-13, EAN-8 and EAN-D3: the functions the other modules share.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Length check, then the modulo-10 check digit: inserted with flag 0x8, else verified (4751).
std::uint16_t CodeEanCheckDigit(CodeModuleDesc* desc, CodeRequest* request);
// The check digit of the 4-, 5- or 6-digit price after the first position, written there.
std::uint16_t CodeEanPriceCheckDigit(char* data);
std::uint16_t CodeEanMeasure13(CodeModuleDesc* desc, CodeRequest* request);
std::uint16_t CodeEanMeasure8(CodeModuleDesc* desc, CodeRequest* request);
// Draw into the request's work buffer (35 and 25 bytes at least).
std::uint16_t CodeEanDraw13(CodeModuleDesc* desc, CodeRequest* request, int parityRow);
std::uint16_t CodeEanDraw8(CodeModuleDesc* desc, CodeRequest* request, int half);
