#pragma once
// The tool's text description of one label: its size, fonts to load and its fields.
#include <cstdint>
#include <string>
#include <vector>

struct FieldLine {
  int kind = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t attr = 0;
  int size = 0, font = 0, pattern = 0;
  // Designer values for the setters; 0: not given.
  int rotation = 0, frame = 0, fill = 0, inset = 0, adjustH = 0, adjustV = 0;
  // Barcode fields (kind 6): the code data words; content is the code data.
  int codeType = 0, moduleWidth = 0, barHeight = 0, ratio = 0;
  std::uint32_t codeFlags = 0;
  int linearType = 0, columns = 0, correction = 0, rows = 0, dotsPer10mm = 0, upcSupplement = 0, printLinear = 0;
  std::string plain, composite;  // plain text and the composite component's data (escapes resolved)
  int line = 0;  // line of the description
  bool hasContent = false;
  std::string content;
};

struct FontLine {
  int number = 0;
  std::string path;
};

struct LabelDescription {
  int width = 0, height = 0;
  int zgra = 99;
  std::vector<FontLine> fonts;
  std::vector<FieldLine> fields;
};

// The code types a barcode field takes, by number (0 to 16).
extern const char* const kCodeTypeNames[17];
// Its name, or "type N" for a number the engine does not know.
std::string CodeTypeName(int type);

// False with a message naming the line and the word for anything it cannot read.
bool ParseDescription(const std::string& text, LabelDescription* out, std::string* error);

extern const char kDescriptionHelp[];
