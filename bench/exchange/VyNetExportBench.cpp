// A VyNet export of 17 fonts and 50 labels of ten fields each: written as resource, layout
// and data records into one VyNet file, and that file read back into fonts and labels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/VyFont.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"

namespace {

constexpr int kFonts = 17;
constexpr int kLabels = 50;

class Environment : public qel::CLabelEnvironment {
 public:
  Environment() {
    const int kinds[] = {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo, kLayRegion, kLaySimpleText, kLayClock};
    for (int kind : kinds) Add(900 + kind, kind, -1, true);
    Add(131, kLayText, -1, true);
    Add(11, kLaySimpleText, 0x0211, false);
  }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  mutable CDbLayoutFields db;

 private:
  void Add(VariableId id, int kind, std::int32_t code, bool inField) {
    auto v = std::make_unique<CLayoutFieldVar>();
    v->SetVariableId(id);
    v->SetKind(kind);
    v->SetDeviceType(kDeviceVy);
    v->SetVyNetCode(code);
    v->SetDataInField(inField ? 1 : 0);
    v->SetDefaultValue(u"AB12");
    v->SetStandardValue(2);
    db.AddVariable(std::move(v));
  }
};

struct Export {
  Environment env;
  std::vector<std::unique_ptr<CVyFont>> fonts;
  std::vector<std::unique_ptr<qel::CLabel>> labels;
  std::string path;

  Export() {
    qel::SetMessageHandler([](const qel::Message&) { return qel::IDOK; });
    CHalvornCorrelationTable table(1);
    table.Fill();
    for (int i = 0; i < kFonts; ++i) {
      auto font = std::make_unique<CVyFont>();
      LogicalFont lf;
      lf.faceName = u"DejaVu Sans";
      lf.weight = 400;
      if (!font->CreateGdiFont(lf, 80 + 10 * i, 8000)) std::abort();
      font->SetFontNumber(60 + i % 19);
      if (font->ConvertFromTrueType(&table, false, 0, 0xFFFF, kFontPage0, nullptr) != 0) std::abort();
      fonts.push_back(std::move(font));
    }
    for (int n = 0; n < kLabels; ++n) {
      qel::CLayoutAttrs attrs;
      attrs.DEVICE_TYPE = kDeviceVy;
      attrs.ID = n + 1;
      attrs.SetName(u"Etikett " + qel::Utf8ToUtf16(std::to_string(n)));
      auto label = std::make_unique<qel::CLabel>(attrs, &env);
      const VariableId ids[] = {901, 902, 904, 906, 907, 910, 911, 940, 131, 11};
      for (int i = 0; i < 10; ++i) {
        const std::int32_t x = (i % 3) * 25000, y = (i / 3) * 14000;
        auto f = qel::CLayoutFieldFactory::CreateField(label.get(), ids[i], qel::Rect{x + 1000, y + 1000, x + 24000, y + 13000});
        if (f) label->InsertField(0xFFFF, f);
      }
      labels.push_back(std::move(label));
    }
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/vynet_export_bench.txt";
  }

  bool Write() const {
    qel::CVyNetCommands commands;
    for (const auto& font : fonts)
      if (!qel::CParserVyResourcen(qel::kVyNetWriterPlain, &commands).WriteFont(font.get())) return false;
    for (const auto& label : labels) {
      qel::CParserVyLayout writer(qel::kVyNetWriterPlain, &commands, qel::kVyNetFileVersion);
      if (!writer.WriteLayout(label.get(), false) || !writer.WriteData(label.get())) return false;
    }
    return commands.WriteFile(qel::Utf8ToUtf16(path), true);
  }
};

Export& TheExport() {
  static Export e;
  return e;
}

void BM_WriteExport(benchmark::State& state) {
  const Export& e = TheExport();
  for (auto _ : state)
    if (!e.Write()) state.SkipWithError("export failed");
}
BENCHMARK(BM_WriteExport)->Unit(benchmark::kMillisecond);

// The file read whole, each font's records and each label's layout record handed to the
// readers (split the way the import takes them: one reply list per resource).
void BM_ReadExport(benchmark::State& state) {
  Export& e = TheExport();
  if (!e.Write()) {
    state.SkipWithError("export failed");
    return;
  }
  for (auto _ : state) {
    qel::CVyNetCommands file;
    if (!file.ReadFile(qel::Utf8ToUtf16(e.path))) {
      state.SkipWithError("read failed");
      return;
    }
    file.ResetCursor();
    qel::CVyNetCommands one;
    std::u16string command, data;
    int fonts = 0, labels = 0;
    while (file.Next(&command, &data)) {
      one.Add(command, data);
      if (command.starts_with(u"!EV11")) {
        CVyFont font;
        fonts += qel::CParserVyResourcen(qel::kVyNetReaderMode, &one).ReadFont(&font);
        one.RemoveAll();
      } else if (command.starts_with(u"!EV00")) {
        qel::CLabel label(kDeviceVy, &e.env);
        std::int32_t length = 0;
        labels += qel::CParserVyLayout(qel::kVyNetReaderMode, &one, qel::kVyNetFileVersion).ReadLayout(&label, &length);
        one.RemoveAll();
      } else if (!command.starts_with(u"!SV10")) {
        one.RemoveAll();
      }
    }
    if (fonts != kFonts || labels != kLabels) state.SkipWithError("not everything read back");
  }
}
BENCHMARK(BM_ReadExport)->Unit(benchmark::kMillisecond);

}  // namespace
