// Qo table texts: every line of the input is read as a label (ETST), field (FOST) and logo
// chunk (LOST) line in both text forms; the records read are written out as table text again.
#include <string_view>

#include "exchange/qo/ParserDwuTables.h"
#include "exchange/qo/TableTextFile.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qel::CParserDwuTables codec;
  qel::EtstList labels;
  qel::FostList fields;
  qel::LostList logos;
  for (std::size_t pos = 0; pos < text.size() && labels.size() + fields.size() + logos.size() < 64;) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    for (auto form : {qel::TableTextForm::kDeviceCode, qel::TableTextForm::kUtf8}) {
      if (auto r = codec.ParseEtst(form, line.data(), line.size())) labels.push_back(std::move(r));
      if (auto r = codec.ParseFost(form, line.data(), line.size())) fields.push_back(std::move(r));
    }
    if (auto r = codec.ParseLost(line.data(), line.size())) logos.push_back(std::move(r));
  }
  for (auto form : {qel::TableTextForm::kDeviceCode, qel::TableTextForm::kUtf8}) {
    qel::CTableTextMemFile file;
    codec.WriteEtst(form, form == qel::TableTextForm::kDeviceCode, &labels, &file);
    codec.WriteFost(form, false, &fields, &file);
    codec.WriteLost(form, &logos, &file);
  }
  return 0;
}
