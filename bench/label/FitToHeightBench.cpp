// Drawing a barcode field whose bars fit the field's height: an EAN-13 field 100 dots high,
// and a Data Matrix field too narrow for its symbol at heights of 300 and 3000 dots, whose
// cost must not grow with the height.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/code/CodeMgr.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "label/LayoutFieldCode.h"
#include "label/LayoutFieldFactory.h"
#include "label/LayoutFieldOwner.h"

namespace {

constexpr VariableId kCodeVariable = 906;
constexpr std::int32_t kConstant = 2;  // code element "Konstante"

// A label of one barcode variable whose structure is one constant.
class BenchLabel : public qel::CLayoutFieldOwner, public CCodeStructureSource {
 public:
  BenchLabel(Symbology symbology, const std::u16string& text, int widthDots, int heightDots) {
    m_attrs.DEVICE_TYPE = kDeviceVy;
    m_attrs.LABEL_X = m_attrs.SIZE_X = qel::DotsToMicrometres(widthDots, m_attrs.DPM);
    m_attrs.LABEL_Y = m_attrs.SIZE_Y = qel::DotsToMicrometres(heightDots, m_attrs.DPM);
    auto v = std::make_unique<CLayoutFieldVar>();
    v->SetVariableId(kCodeVariable);
    v->SetKind(kLayCode);
    v->SetDeviceType(kDeviceVy);
    v->SetDataInField(1);
    m_db.AddVariable(std::move(v));
    m_cs.SetSymbology(symbology);
    CCodeStructureLine line;
    line.CODEINHALT = kConstant;
    line.WERT = text;
    m_cs.GetLines(CCodeStructure::kPartFirst).push_back(line);
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, static_cast<std::int16_t>(widthDots), static_cast<std::int16_t>(heightDots)};
    static const std::uint8_t kNoSizes[1] = {0};
    req.zgr = kNoSizes;
    LayCreate(&req, &m_context);
  }
  ~BenchLabel() override { LayDelete(m_context); }

  CLayoutFieldVar* FindVariable(VariableId id) const override { return m_db.FindVariable(id, kDeviceVy); }
  const qel::CLayoutAttrs& GetLayoutAttrs() const override { return m_attrs; }
  LayLabel* GetDeviceLayout() const override { return m_context; }
  std::int32_t GetFontHeight(int) const override { return -1; }
  CCodeStructureSource* GetCodeStructureManager() const override { return const_cast<BenchLabel*>(this); }
  int FillContentList(CCedListFieldData*) const override { return 0; }
  int ApplyTexts(const CCedListFieldData*) override { return 0; }
  void RenderFields(bool) override {}
  void InvalidateViews() override {}
  CCodeStructure* GetCodeStructure(std::int32_t, std::int32_t) override { return &m_cs; }
  int ListCodeFields(std::int32_t, std::int32_t, CCedListFieldData*) override { return 0; }

 private:
  qel::CLayoutAttrs m_attrs;
  CDbLayoutFields m_db;
  CCodeStructure m_cs;
  LayLabel* m_context = nullptr;
};

void FitToHeight(benchmark::State& state, Symbology symbology, std::uint16_t codeType, const char16_t* text,
                 int widthDots) {
  char folder[] = "/tmp/qelbench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no folder");
    return;
  }
  GofSetResourcePath(folder);
  GofInit();
  const int height = static_cast<int>(state.range(0));
  {
    BenchLabel label(symbology, text, widthDots, height);
    auto field = qel::CLayoutFieldFactory::CreateField(&label, kCodeVariable,
                                                       qel::Rect{0, 0, label.GetLayoutAttrs().LABEL_X, label.GetLayoutAttrs().LABEL_Y});
    auto* code = static_cast<qel::CLayoutFieldCode*>(field.get());
    auto* record = static_cast<CGofLayFieldCodeData*>(field->GetData());
    record->SetValue(CGofLayFieldCodeData::CODE_ID, codeType);
    record->SetValue(CGofLayFieldCodeData::CODE_FLAGS, 0);
    record->SetValue(CGofLayFieldCodeData::CODE_HEIGHT, 0);
    field->UpdateContent();
    for (auto _ : state) benchmark::DoNotOptimize(field->RenderDeviceField());
    state.counters["draws"] = code->GetFitDraws();
    state.counters["result"] = field->GetLastDrawResult();
  }
  GofExit();
  GofSetResourcePath(nullptr);
  rmdir(folder);
}

void BM_FitEan13(benchmark::State& state) { FitToHeight(state, 300, kCodeEan13, u"400638133393", 400); }
void BM_FitDataMatrixTooNarrow(benchmark::State& state) {
  FitToHeight(state, 321, kCodeDatamatrix, u"Data Matrix 0815 0815 0815", 8);
}

BENCHMARK(BM_FitEan13)->Arg(100);
BENCHMARK(BM_FitDataMatrixTooNarrow)->Arg(300)->Arg(3000);

}  // namespace
