/*
 * Carries the project's device operations over to the import and export managers and the
 * communication server clients. An operation builds its own manager or client on the stack,
 * converts the entries or lists for it, and turns its counts and failed devices into the outcome
 * the project side reads. The one exchange object keeps no state between calls and is reached
 * through the pointer that the install function sets.
 */
#include "exchange/manager/SolutionExchangeImpl.h"

#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/manager/ImportManager.h"
#include "exchange/nux/NuxInterface.h"
#include "exchange/vynet/LabelVyNet.h"
#include "label/Label.h"
#include "project/Solution.h"
#include "project/SolutionExchange.h"

namespace qel {

namespace {

class CManagerExchange : public CSolutionExchange {
 public:
  bool ImportVyNetFile(CSolution& project, const std::u16string& path, const std::u16string& dataPath,
                       std::vector<std::unique_ptr<CLabel>>& labels) override {
    return CImportManager(&project, nullptr, nullptr).ImportVyNetFile(path, true, dataPath, kDeviceVy, &labels);
  }

  // True when at least one label or logo was added. The results of the two readers are not looked
  // at, so a folder that holds only logos still succeeds.
  bool ImportQoFolder(CSolution& project, const std::u16string& folder) override {
    CImportManager manager(&project, nullptr, nullptr);
    LabelList labels;
    LogoList logos;
    manager.ImportQoLabels(TableTextForm::kDeviceCode, folder, &labels);
    manager.ImportQoLogos(folder, &logos);
    // Each label on its own, so that a taken number asks its own question.
    int added = 0;
    for (const std::unique_ptr<CLabel>& label : labels)
      if (project.AddLabelFile(u"", label.get(), nullptr, false)) ++added;
    return added + project.AddLogos(BorrowedList<CGofLogo, const CGofLogo>(logos)) > 0;
  }

  bool GetDeviceResources(CSolution& project, CHalvornDevice* device, std::vector<Entry>& entries) override {
    ImportEntryList list;
    const bool ok = CImportManager(&project, nullptr, nullptr).GetDeviceResourceList(device, &list);
    // Whatever was listed is handed over even when the query failed, so the caller must look at
    // the result before it takes the entries for a whole list.
    for (const TYImportEntry& e : list) entries.push_back({e.kind, e.number, e.name, e.device});
    return ok;
  }

  TYExchangeOutcome ImportFromDevices(CSolution& project, const std::vector<Entry>& entries) override {
    ImportEntryList list;
    // An import entry starts unselected, so the flag is set here for what the caller passes in.
    for (const Entry& e : entries) list.push_back({e.kind, e.number, e.name, e.device, true});
    CImportManager manager(&project, nullptr, nullptr);
    TYExchangeOutcome outcome;
    manager.ImportFromDevices(&list);
    // Five entries of which two did not read give 3. Only dropped resources are subtracted, so the
    // count has to be read together with the failed devices.
    outcome.count = static_cast<int>(list.size()) - manager.GetDroppedCount();
    outcome.failed = manager.GetFailedDevices();
    return outcome;
  }

  TYExchangeOutcome SendToDevices(const ResourceList& resources, const ResourceList& devices) override {
    CExportManager manager(&resources, &devices);
    manager.Export(nullptr);
    TYExchangeOutcome outcome;
    for (const CHalvornDevice* d : manager.GetFailedDevices()) outcome.failed.push_back(d->GetName());
    outcome.missing = manager.GetUndelivered();
    // This outcome counts devices, not resources: four devices with one failed give 3.
    outcome.count = static_cast<int>(devices.size() - outcome.failed.size());
    return outcome;
  }

  bool GetServerDevices(DeviceType type, std::vector<TYServerDevice>& devices) override {
    NuxDeviceList list;
    if (!CNuxInfoInterface().GetDevices(list, type)) return false;
    for (const auto& d : list) {
      const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(d.get());
      // Only Vy devices carry the server name and type that are copied below.
      if (!vy) continue;
      TYServerDevice entry;
      entry.name = vy->NUX_NAME;
      entry.devType = vy->NUX_DEVTYPE;
      // The server's list names no version; the device itself tells it, or the entry keeps
      // the default of a new device.
      std::int32_t number = 0;
      std::u16string text;
      if (CNuxInterface().GetSoftwareVersion(vy->NUX_NAME, number, text) && number > 0) {
        entry.version = number;
        entry.versionText = text;
      }
      devices.push_back(std::move(entry));
    }
    return true;
  }

  // The qualified name is needed: inside the class the plain name finds this two-argument member
  // and hides the namespace function.
  bool SaveVyNetFile(CLabel& label, const std::u16string& path) override { return qel::SaveVyNetFile(label, path, true); }
};

CManagerExchange g_exchange;

}  // namespace

void InstallSolutionExchange() { SetSolutionExchange(&g_exchange); }
void UninstallSolutionExchange() { SetSolutionExchange(nullptr); }

}  // namespace qel
