#pragma once
// The composite symbol (type 11): a composite component over an EAN-13, EAN-8, EAN-128,
// RSS-14 or RSS Expanded symbol, joined by a separator.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Register (4700), draw (4702), measure (4704); 4705 answers 4705, other commands 0.
CodeError CodeComposite(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
std::uint16_t CodeCompositeRegister(CodeModuleDesc* desc);
