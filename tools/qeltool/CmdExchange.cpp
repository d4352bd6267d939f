// qeltool send PROJECT.qel DEVICE-NAME [RESOURCE...]: the resources (label numbers, or
// label:N, logo:N, font:N; every label when none is named) sent to a device of the project's
// current combination, with the logos and fonts the labels use.
// qeltool fetch PROJECT.qel DEVICE-NAME: everything the device holds fetched into the
// current combination; the project file is written back only when something came. What the
// device holds replaces a resource of the same number in the project.
// A device that failed, or whose paths the user did not confirm, fails the command.
#include <cstdio>
#include <cwctype>
#include <string>

#include "devres/resources/HalvornDevice.h"
#include "exchange/manager/SolutionExchangeImpl.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "project/Solution.h"
#include "project/SolutionExchange.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kSendUsage[] = "send PROJECT.qel DEVICE-NAME [label:N|logo:N|font:N|N ...]";
constexpr char kFetchUsage[] = "fetch PROJECT.qel DEVICE-NAME";

struct Exchange {
  Exchange() {
    qel::InstallVyNetExchange();
    qel::InstallSolutionExchange();
  }
  ~Exchange() {
    qel::UninstallSolutionExchange();
    qel::UninstallVyNetExchange();
    SetSolutionDeviceDialogs(nullptr);
  }
};

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

CHalvornDevice* FindDevice(CSolution& solution, const std::string& name) {
  ResourceList devices;
  solution.ListResources(devices, kResourceDevice, true);
  for (CHalvornResource* d : devices)
    if (SameName(d->GetName(), qel::Utf8ToUtf16(name))) return static_cast<CHalvornDevice*>(d);
  return nullptr;
}

// A resource argument; null when it names none of the combination.
CHalvornResource* FindArgument(CSolution& solution, const std::string& arg) {
  ResourceKind kind = kResourceLabel;
  std::string number = arg;
  if (const std::size_t colon = arg.find(':'); colon != std::string::npos) {
    const std::string k = arg.substr(0, colon);
    number = arg.substr(colon + 1);
    kind = k == "label" ? kResourceLabel : k == "logo" ? kResourceLogo : k == "font" ? kResourceFont : 0;
  }
  std::size_t used = 0;
  const std::int32_t n = qel::ParseSigned32(number, &used);
  if (kind == 0 || used != number.size() || number.empty()) return nullptr;
  return solution.FindResource(kind, n);
}

// The send-to wizard answered by the command line.
class SendChoice : public CSolutionDeviceDialogs {
 public:
  explicit SendChoice(CHalvornDevice* device) : m_device(device) {}
  bool RunSendTo(CSolution&, const ResourceList& resources, const ResourceList&, ResourceList& chosenResources,
                 ResourceList& chosenDevices) override {
    chosenResources = resources;
    chosenDevices = {m_device};
    return true;
  }

 private:
  CHalvornDevice* m_device;
};

std::string Joined(const std::vector<std::u16string>& texts) {
  std::string out;
  for (const std::u16string& t : texts) out += (out.empty() ? "" : ", ") + qel::Utf16ToUtf8(t);
  return out;
}

// The fetch answers the replace questions with "Ja", never asked again.
class ReplaceHost : public CSolutionHost {
 public:
  int AskReplace(const std::u16string&) override { return kReplaceYes | kReplaceDontAskAgain; }
};

// One run against a device of a project: the project read, its device found, messages kept.
struct DeviceRun {
  // cut: the project read by the cut (ToolSolution), for a run that changes it; a send reads
  // the labels' stored layouts and reads it whole.
  explicit DeviceRun(bool cut) : solution(cut) {}
  // The reason when the project does not read or lacks the device.
  std::string Open(const std::string& path, const std::string& name) {
    if (!solution.Load(qel::Utf8ToUtf16(path)) || !solution.HasCombination())
      return path + ": the project does not read" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine());
    device = FindDevice(solution, name);
    return device ? "" : path + ": no device '" + name + "'";
  }
  std::string Said() const { return messages.FirstLine().empty() ? "" : ": " + messages.FirstLine(); }

  CollectMessages messages;
  Exchange exchange;
  ToolSolution solution;
  CHalvornDevice* device = nullptr;
};

}  // namespace

int RunSend(int argc, char** argv) {
  if (argc < 2) return Usage(kSendUsage);
  const std::string path = argv[0];
  DeviceRun run(false);
  if (std::string why = run.Open(path, argv[1]); !why.empty()) return Fail(why);
  CSolution& solution = run.solution;
  ResourceList resources;
  for (int i = 2; i < argc; ++i) {
    CHalvornResource* r = FindArgument(solution, argv[i]);
    if (!r) return Fail(path + ": no resource " + argv[i]);
    resources.push_back(r);
  }
  if (argc == 2) solution.ListResources(resources, kResourceLabel, false);
  if (resources.empty()) return Fail(path + ": nothing to send");
  solution.PrepareExportResources(resources, false, false);
  ResourceList devices{run.device};
  const TYExchangeOutcome outcome = GetSolutionExchange()->SendToDevices(resources, devices);
  if (!outcome.failed.empty())
    return Fail("the send to " + Joined(outcome.failed) + " did not arrive whole" +
                (outcome.missing.empty() ? "" : "; missing " + Joined(outcome.missing)) + run.Said());
  std::printf("%zu resources sent to %s\n", resources.size(), argv[1]);
  return FinishDamaged(solution.GetDamagedFiles(), kExitOk);
}

int RunFetch(int argc, char** argv) {
  if (argc != 2) return Usage(kFetchUsage);
  const std::string path = argv[0];
  // The host outlives the project that asks it.
  ReplaceHost host;
  DeviceRun run(true);
  run.solution.SetHost(&host);
  if (std::string why = run.Open(path, argv[1]); !why.empty()) return Fail(why);
  CSolution& solution = run.solution;
  CSolutionExchange* x = GetSolutionExchange();
  std::vector<CSolutionExchange::Entry> entries;
  const bool qo = GetDevicePlatform(solution.GetCombination()->GetDeviceType()) == 1;
  if (qo)
    entries.push_back({0, 0, run.device->GetName(), run.device});
  else if (!x->GetDeviceResources(solution, run.device, entries))
    return Fail(std::string(argv[1]) + ": the device's lists did not come" + run.Said());
  const TYExchangeOutcome outcome = x->ImportFromDevices(solution, entries);
  if (!outcome.failed.empty())
    return Fail("the fetch from " + Joined(outcome.failed) + " failed; the project is left as it was" + run.Said());
  solution.BuildDeviceResources(true);
  if (!solution.Save(qel::Utf8ToUtf16(path))) return Fail(path + ": cannot write the project");
  std::printf("%zu resources listed, fetched from %s\n", entries.size(), argv[1]);
  return FinishDamaged(solution.GetDamagedFiles(), kExitOk);
}

}  // namespace qeltool
