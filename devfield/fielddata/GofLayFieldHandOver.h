#pragma once
// What an engine field takes of a content record: texts and simple texts their UTF-8 text,
// logos and regions their number, barcodes their code record, clocks their time and caption.
// Statistics fields get the engine's own sample; lines and rectangles nothing.
#include <cstdint>
#include <string>

#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/GofError.h"
#include "engine/lay/Lay.h"

// The arguments of LayFieldSetData for one record; code and time point into the record.
struct GofLayFieldContent {
  std::string text;  // UTF-8, LF line ends
  std::uint32_t number = 0;
  const LayCodeData* code = nullptr;
  const LayTime* time = nullptr;
};

GofLayFieldContent GetLayFieldContent(const CGofLayFieldData& data);

// Hands the record to the engine field. kGofBadArgument, and the field unchanged, for no
// field, no record or a record of another kind than the field's.
GofError SetLayFieldContent(LayField* field, const CGofLayFieldData* data);
