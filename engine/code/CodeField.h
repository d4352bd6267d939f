#pragma once
// The kind handler of barcode fields: turns a field's code data into a request, measures
// the symbol, anchors it in the field by rotation and draws it.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

struct CodeRequest;
struct LayField;

// Field attribute bit 24: the content is a compact parameter string, not a code record.
inline constexpr std::uint32_t kCodeFieldParams = 0x01000000;
// Bytes of the data buffer a parameter string's code data is copied into.
inline constexpr std::size_t kCodeParamData = 256;

// Command 3: the symbol rectangle into argument (a GofRect), the measure result. Command 2:
// draws, the draw result. Others: measures only. 4203 for a field without content.
GofError LayFeldCode(LayField* field, int command, void* argument);

// Fills request from a parameter string of at most available bytes (0: as long as its
// length byte says). request->data must point at kCodeParamData zeroed bytes. Always 0.
GofError CodeParseParams(const std::uint8_t* params, std::size_t available, CodeRequest* request);

// 16480 on entry, then the field's id while it works, 16481 once the handler has left.
std::uint16_t CodeFieldTraceWord();
