// Reading and writing a label of 100 x 80 mm with 40 fields (lines, rectangles, logos and
// texts) as a label file and as label XML, each into a new label with its engine side.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "codes/fielddb/DbLayoutFields.h"
#include "engine/init/GofInit.h"
#include "foundation/Archive.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "label/LayoutFieldFactory.h"

namespace {

constexpr int kKinds[] = {kLayLine, kLayRect, kLayLogo, kLayText};
constexpr int kFields = 40;

class BenchEnvironment : public qel::CLabelEnvironment {
 public:
  BenchEnvironment() {
    for (int kind : kKinds) {
      auto v = std::make_unique<CLayoutFieldVar>();
      v->SetVariableId(900 + kind);
      v->SetKind(kind);
      v->SetDeviceType(kDeviceVy);
      v->SetDataInField(1);
      v->SetDefaultValue(kind == kLayText ? u"Preis 1,99" : u"");
      m_db.AddVariable(std::move(v));
    }
  }
  CDbLayoutFields* GetFieldDatabase() const override { return const_cast<CDbLayoutFields*>(&m_db); }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    static constexpr std::uint8_t kNoRecords[1] = {0};
    *count = 0;
    return kNoRecords;
  }

 private:
  CDbLayoutFields m_db;
};

qel::CLayoutAttrs Attrs() {
  qel::CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.LABEL_X = a.SIZE_X = 100000;
  a.LABEL_Y = a.SIZE_Y = 80000;
  return a;
}

// Eight columns of five fields.
std::unique_ptr<qel::CLabel> MakeLabel(BenchEnvironment& env) {
  auto label = std::make_unique<qel::CLabel>(Attrs(), &env);
  for (int i = 0; i < kFields; ++i) {
    const qel::Rect r{(i % 8) * 12000 + 1000, (i / 8) * 15000 + 1000, (i % 8) * 12000 + 11000, (i / 8) * 15000 + 14000};
    auto f = qel::CLayoutFieldFactory::CreateField(label.get(), 900 + kKinds[i % 4], r);
    label->InsertField(65535, f);
  }
  return label;
}

class EngineFolder {
 public:
  EngineFolder() {
    if (mkdtemp(m_folder)) {
      GofSetResourcePath(m_folder);
      GofInit();
    }
  }
  ~EngineFolder() {
    GofExit();
    GofSetResourcePath(nullptr);
    rmdir(m_folder);
  }

 private:
  char m_folder[32] = "/tmp/qelbench-XXXXXX";
};

void BM_LabelArchiveLoad(benchmark::State& state) {
  EngineFolder engine;
  BenchEnvironment env;
  qel::CArchive store;
  MakeLabel(env)->Serialize(store);
  const std::vector<std::uint8_t> bytes = store.TakeBuffer();
  for (auto _ : state) {
    qel::CLabel label(kDeviceVy, &env);
    qel::CArchive load(bytes);
    benchmark::DoNotOptimize(label.Serialize(load));
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LabelArchiveStore(benchmark::State& state) {
  EngineFolder engine;
  BenchEnvironment env;
  auto label = MakeLabel(env);
  for (auto _ : state) {
    qel::CArchive store;
    benchmark::DoNotOptimize(label->Serialize(store));
  }
}

void BM_LabelXmlLoad(benchmark::State& state) {
  EngineFolder engine;
  BenchEnvironment env;
  std::u16string xml;
  qel::CXmlLabel().GetXml(MakeLabel(env).get(), &xml);
  for (auto _ : state) {
    qel::CLabel label(Attrs(), &env);
    benchmark::DoNotOptimize(qel::CXmlLabel().LoadXmlString(xml, &label));
  }
  state.counters["chars"] = static_cast<double>(xml.size());
}

void BM_LabelXmlStore(benchmark::State& state) {
  EngineFolder engine;
  BenchEnvironment env;
  auto label = MakeLabel(env);
  for (auto _ : state) {
    std::u16string xml;
    benchmark::DoNotOptimize(qel::CXmlLabel().GetXml(label.get(), &xml));
  }
}

BENCHMARK(BM_LabelArchiveLoad);
BENCHMARK(BM_LabelArchiveStore);
BENCHMARK(BM_LabelXmlLoad);
BENCHMARK(BM_LabelXmlStore);

}  // namespace
