// qoascii's description files: a description read, its empty table written, and a text of a
// few lines (the second part of the input) put into that table and read back.
#include "fuzz/FuzzSupport.h"
#include "tools/qoascii/QoDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearFolder();
  const std::vector<std::string_view> parts = fuzz::Parts(data, size, 2);
  if (parts.empty()) return 0;
  qoascii::Description d;
  std::string error;
  if (!qoascii::ParseDescription(std::string(parts[0]), &d, &error)) return 0;
  const std::string table = fuzz::PathOf("table");
  const std::string text = parts.size() > 1 ? std::string(parts[1]) : std::string("0|1|\r\n");
  if (!qoascii::TextIntoTableFile(d, text, table, &error)) return 0;
  std::string back;
  qoascii::TableToText(d, table, &back, &error);
  return 0;
}
