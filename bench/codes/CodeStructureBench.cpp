// Building the code string of a GS1-128 code structure with five application identifiers
// from the contents of its variables, as a barcode field does whenever it is drawn.
#include <benchmark/benchmark.h>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeStructure.h"

namespace {

struct LineSpec {
  std::int32_t element, stellen;
  const char16_t* wert;
};

// AI 01 item number, AI 3102 net weight, AI 15 best-before date, AI 10 lot, AI 21 serial.
constexpr LineSpec kLines[] = {
    {16, -1, u""},  {2, -1, u"0950110153000"}, {265, -1, u""}, {3, 13, u""}, {20, -1, u""},
    {7, 19, u""},   {17, -1, u""},             {10, -1, u""},  {28, -1, u""}, {2, -1, u"SN4711"},
};

CCodeStructure Gs1Structure() {
  CCodeStructure cs;
  cs.SetSymbology(302);
  for (const LineSpec& l : kLines) {
    CCodeStructureLine line;
    line.CODEINHALT = l.element;
    line.STELLEN = l.stellen;
    line.WERT = l.wert;
    cs.GetLines(CCodeStructure::kPartFirst).push_back(line);
  }
  return cs;
}

void AddContent(CCedListFieldData& list, std::int32_t id, const char16_t* text) {
  auto item = std::make_unique<TYCedItem>();
  item->id = id;
  item->text = text;
  list.Add(std::move(item));
}

void BM_Gs1CodeStringFiveAis(benchmark::State& state) {
  CCodeStructure cs = Gs1Structure();
  CCedListFieldData contents;
  AddContent(contents, 1, u"1234");    // weight
  AddContent(contents, 27, u"250630");  // date 01
  AddContent(contents, 60, u"LOT42");   // lot number
  std::u16string code, composite, plain;
  for (auto _ : state) {
    const bool ok = cs.BuildCodeString(&contents, code, composite, plain);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(code.data());
  }
  if (code.size() != 16 + 10 + 8 + 8 + 8) state.SkipWithError("unexpected code string");
}
BENCHMARK(BM_Gs1CodeStringFiveAis);

void BM_Gs1StructureFromXml(benchmark::State& state) {
  std::u16string xml;
  Gs1Structure().GetXml(xml);
  for (auto _ : state) {
    CCodeStructure cs;
    benchmark::DoNotOptimize(cs.LoadXmlString(xml));
  }
}
BENCHMARK(BM_Gs1StructureFromXml);

}  // namespace
