#pragma once
// The interleaved 2 of 5 bar-row encoder, which ITF shares.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Element widths of a ratio, in modules of `module` dots (ratio 2: half the module width,
// made even first; a ratio above 2 counts as 0).
struct Code25Widths {
  std::int32_t narrow, wide, module;
};
Code25Widths Code25WidthsOf(const CodeRequest* request);
// Modules of n digits: start, digits (a last single one with narrow spaces), stop.
std::int32_t Code25Modules(const Code25Widths& widths, int n);
// Start, digit pairs, a last single digit and stop into work (rowBytes bytes); 4703 for a
// character other than a digit.
std::uint16_t Code25Encode(CodeRequest* request, std::int32_t* modules);
