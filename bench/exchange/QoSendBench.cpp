// The whole Qo send of 20 labels and 10 logos: the texts made from the labels and logos, the
// generated download batch run (qoascii and dwuwin as child processes) against the simulated
// scale on a loopback socket. A second benchmark times the in-process conversion alone, so
// that the share of the transfer programs shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "codes/fielddb/FieldDbFiles.h"
#include "devres/logos/GofLogo.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/QoDevice.h"
#include "exchange/qo/TransferBatch.h"
#include "exchange/qo/TransferPrograms.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

class QoEnvironment : public CLabelEnvironment {
 public:
  QoEnvironment() { LoadFieldDatabase(db, kDeviceQo); }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  mutable CDbLayoutFields db;
};

struct Project {
  QoEnvironment env;
  std::vector<std::unique_ptr<CLabel>> labels;
  std::vector<CGofLogo> logos;

  Project() {
    for (int n = 1; n <= 20; ++n) {
      auto label = std::make_unique<CLabel>(kDeviceQo, &env);
      CLayoutAttrs a = label->GetLayoutAttrs();
      a.ID = n;
      a.SetName(u"Etikett " + Utf8ToUtf16(std::to_string(n)));
      label->ApplyLayoutAttrs(a);
      int i = 0;
      for (VariableId id : {901, 902, 904, 911, 907, 910, 904, 911}) {
        auto f = CLayoutFieldFactory::CreateField(label.get(), id, Rect{2000, 2000 + 6000 * i, 50000, 7000 + 6000 * i});
        if (f) label->InsertField(99, f);
        ++i;
      }
      labels.push_back(std::move(label));
    }
    for (int n = 1; n <= 10; ++n) {
      std::vector<std::uint8_t> image{0, 64, 0, 48};
      for (int k = 0; k < 8 * 48; ++k) image.push_back(static_cast<std::uint8_t>(k * n));
      CGofLogo logo;
      logo.SetData(image.data(), image.size(), n, u"Logo");
      logos.push_back(std::move(logo));
    }
  }

  // The three texts of the project into the folder.
  void WriteTexts(const std::string& folder) {
    CTableTextDiskFile etst(U16(folder + "/etst.txt")), fost(U16(folder + "/fost.txt")),
        lost(U16(folder + "/lost.txt"));
    for (auto& label : labels) ExportLabelQoTables(*label, TableTextForm::kDeviceCode, false, &etst, &fost, nullptr);
    for (auto& logo : logos) ExportLogoQoTable(logo, &lost, nullptr);
    etst.Commit();
    fost.Commit();
    lost.Commit();
  }
};

void BM_QoTextsOf20Labels10Logos(benchmark::State& state) {
  qeltest::TempDir dir;
  qotest::UseBuiltPrograms();
  Project project;
  for (auto _ : state) project.WriteTexts(dir.str());
}
BENCHMARK(BM_QoTextsOf20Labels10Logos)->Unit(benchmark::kMillisecond);

void BM_QoSendOverLoopback(benchmark::State& state) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  qotest::QoDevice scale;
  Project project;
  qotest::PrepareFolder(dir.str(), scale.port());
  WriteExportBatch(U16(dir.file("qel.bat")), 0x7F000001);
  for (auto _ : state) {
    project.WriteTexts(dir.str());
    if (RunTransferBatch(u"qel.bat", U16(dir.str())) != 1) state.SkipWithError("the send failed");
  }
  // The simulated scale keeps every send's records.
  const double runs = static_cast<double>(state.iterations());
  state.counters["FOST records"] = static_cast<double>(scale.dev.table("FOST").records.size()) / runs;
  state.counters["LOST records"] = static_cast<double>(scale.dev.table("LOST").records.size()) / runs;
}
BENCHMARK(BM_QoSendOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
