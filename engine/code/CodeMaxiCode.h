#pragma once
// The MaxiCode module (type 16): the 864 hexagonal modules and the bullseye as small
// images at the fixed size of 80 or 120 dots per 10 mm.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Register (4700), draw (4702), measure (4704); 4703 and 4705 answer 0.
CodeError CodeMaxicode(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
std::uint16_t CodeMaxicodeRegister(CodeModuleDesc* desc);
std::uint16_t MaxicodeMeasure(CodeModuleDesc* desc, CodeRequest* request);
std::uint16_t MaxicodeDraw(CodeModuleDesc* desc, CodeRequest* request);
