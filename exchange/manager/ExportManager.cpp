#include "exchange/manager/ExportManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "exchange/manager/ExchangePaths.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/TransferBatch.h"
#include "exchange/qo/TransferPrograms.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/DeviceType.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "project/Combination.h"
#include "platform/File.h"
#include "platform/FileOps.h"
#include "platform/Path.h"

namespace qel {

namespace {

constexpr std::uint32_t kIdsSending = 28140;  // "Sende %1!s!"

std::string Native(const std::u16string& path) { return plat::ToPosixPath(Utf16ToUtf8(path)); }

void AppendOnce(ResourceList& list, CHalvornResource* resource) {
  if (std::find(list.begin(), list.end(), resource) == list.end()) list.push_back(resource);
}

DeviceType TypeOf(const CHalvornDevice* device) { return device ? device->GetDeviceType() : 0; }

// How the device is busy with its transfer file: another program holds it under a lock.
enum class FileState { kMissing, kFree, kHeld };
FileState TransferFileState(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return plat::FileExists(path) ? FileState::kHeld : FileState::kMissing;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return locked ? FileState::kFree : FileState::kHeld;
}

QoDeviceTarget QoTarget(const CHalvornDeviceQo& qo) {
  QoDeviceTarget t;
  t.qo.QOCOMDOWN = qo.QOCOMDOWN;
  t.qo.QOEXPORT = qo.QOEXPORT;
  t.qo.QOCOMUP = qo.QOCOMUP;
  t.qo.QOIMPORT = qo.QOIMPORT;
  t.qo.QOIPADR = qo.QOIPADR;
  t.qo.QOUSEIPADR = qo.QOUSEIPADR;
  t.qo.KYTSYSTEMNR = qo.KYTSYSTEMNR;
  t.qo.PYM_STORE = qo.PYM_STORE;
  t.internal = qo.GetInternal() != 0;
  return t;
}

}  // namespace

CExportManager::CExportManager(const ResourceList* resources, const ResourceList* devices)
    : m_resources(resources), m_devices(devices) {}

void CExportManager::Log(const std::u16string& text) {
  if (m_page) m_page->Log(text);
  m_qo.AddLog(text);
}

void CExportManager::SetOverallText(std::uint32_t kindString, const std::u16string& name) {
  if (!m_page) return;
  m_page->StepOverall();
  m_page->SetOverallText(LoadQelString(1028) + u" " + LoadQelString(kindString) + u": '" + name + u"'");
}

void CExportManager::AddPart(std::uint32_t kindString, const std::u16string& name) {
  m_parts.push_back({LoadQelString(kindString) + u" '" + name + u"'", m_commands.GetCount()});
}

void CExportManager::ReportUndelivered(const CHalvornDevice* device, int done) {
  for (const Part& p : m_parts) {
    if (p.end <= done && done >= 0) continue;
    m_undelivered.push_back(device->GetName() + u": " + p.what);
    Log(FormatQelString(28103, {p.what}));
  }
}

bool CExportManager::ExportLabelData(CLabel& label) {
  // The variable contents alone, at most so many records as a data file holds.
  constexpr int kMaxDataRecords = 2000;
  CVyNetCommands commands;
  if (!CParserVyLayout(1, &commands, kVyNetFileVersion).WriteData(&label) || commands.GetCount() == 0 ||
      commands.GetCount() > kMaxDataRecords) {
    QelAppMessageBox(LoadQelString(1075), MB_OK | MB_ICONERROR);
    return false;
  }
  FileDialogRequest request;
  request.defaultExtension = u"txt";
  request.filter = LoadQelString(1201);
  request.overwritePrompt = true;
  const std::optional<std::u16string> path = AskRememberedPath(
      FileDialogKind::kSave, std::move(request), u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"lastOpenedVyNetDataFile");
  if (!path) return false;
  if (!commands.WriteFile(*path, true)) {
    QelAppMessageBox(LoadQelString(1075), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

void CExportManager::Export(CExportProgress* page) {
  if (!m_devices || !m_resources) return;
  m_page = page;
  m_failed.clear();
  m_undelivered.clear();
  if (m_page) {
    m_page->SetOverallRange(static_cast<int>(m_devices->size()) * 10);
    m_page->SetCurrentRange(10);
  }
  for (CHalvornResource* r : *m_devices) {
    auto* device = dynamic_cast<CHalvornDevice*>(r);
    if (!device) continue;
    CollectDeviceResources(device);
    const DevicePlatform platform = GetDevicePlatform(TypeOf(device));
    bool ok = true;
    if (auto* vy = dynamic_cast<CHalvornDeviceVy*>(device); vy && (platform == 2 || platform == 8)) {
      if (m_page) m_page->SetCurrentRange(10);
      ok = vy->COMMTYPE == 1 ? ExportToNux(vy) : ExportToTransferFile(vy);
      if (m_page) m_page->SetCurrentRange(0);
    } else if (auto* qo = dynamic_cast<CHalvornDeviceQo*>(device); qo && platform == 1) {
      ok = qo->GetInternal() ? ExportQoPackages(qo) : ExportToQoDevice(qo);
    }
    if (!ok) {
      m_failed.push_back(device);
      if (m_undeliveredFrom < 0) ReportUndelivered(device, -1);
    }
    m_undeliveredFrom = -1;
    m_labels.clear();
    m_logos.clear();
    m_fonts.clear();
  }
  if (m_page) {
    m_page->SetCurrentRange(0xFFFF);
    m_page->SetOverallRange(0xFFFF);
    // The run is over: the line naming what is being generated would claim otherwise.
    m_page->SetOverallText({});
  }
}

void CExportManager::CollectDeviceResources(const CHalvornDevice* device) {
  if (!m_resources) return;
  m_labels.clear();
  m_logos.clear();
  m_fonts.clear();
  for (CHalvornResource* r : *m_resources) {
    switch (r->GetKind()) {
      case kResourceLabel: {
        auto* label = static_cast<::CHalvornLabel*>(r);
        if (std::find(m_labels.begin(), m_labels.end(), r) != m_labels.end()) break;
        m_labels.push_back(r);
        // "Logos und Schriften senden": what the label uses goes with it. (The dependence
        // count only tells how many of them lack their file.)
        if (label->PRINTSENDD) {
          label->VerifyResourceUse(nullptr, true);
          AddUsedResources(label);
        }
        break;
      }
      case kResourceLogo: AppendOnce(m_logos, r); break;
      case kResourceFont: AppendOnce(m_fonts, r); break;
      default: break;
    }
  }
  m_commands.RemoveAll();
  m_parts.clear();
  m_qo.Etst().Clear();
  m_qo.Fost().Clear();
  m_qo.Lost().Clear();
  if (m_page) m_page->SetOverallRange(static_cast<int>(m_labels.size() + m_logos.size() + m_fonts.size()) * 10);
  CollectFonts(device);
  CollectLogos(device);
  CollectLabels(device);
}

int CExportManager::AddUsedResources(::CHalvornLabel* label) {
  CResourceOwner* owner = label ? label->GetOwner() : nullptr;
  if (!owner) return 0;
  ResourceList used;
  owner->ListUsedResources(used, label, kResourceAny, true);
  for (CHalvornResource* r : used) {
    r->SetSendEntry(r->GetNumber(), r->GetName());
    if (r->GetKind() == kResourceFont) AppendOnce(m_fonts, r);
    if (r->GetKind() == kResourceLogo) AppendOnce(m_logos, r);
  }
  return 0;
}

void CExportManager::CollectFonts(const CHalvornDevice* device) {
  const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
  const VyNetTarget target{TypeOf(device), vy ? vy->COMMTYPE : 1};
  for (CHalvornResource* r : m_fonts) {
    const auto* font = static_cast<const CHalvornFont*>(r);
    if (font->GetInternal()) continue;
    SetOverallText(1090, font->GetName());
    CVyFont vyFont;
    if (!vyFont.ReadFile(font->GetFilePath(true))) continue;
    CVyNetFontCommands list(m_commands);
    vyFont.ExportVyNet(&list, &target, nullptr);
    AddPart(1090, font->GetName());
  }
}

void CExportManager::CollectLogos(const CHalvornDevice* device) {
  const bool qo = GetDevicePlatform(TypeOf(device)) == 1;
  for (CHalvornResource* r : m_logos) {
    const auto* logo = static_cast<const CHalvornLogo*>(r);
    if (logo->GetInternal()) continue;
    SetOverallText(1155, logo->GetName());
    CGofLogo gof;
    if (!gof.LoadFromResource(logo)) continue;
    if (qo)
      ExportLogoQoTable(gof, &m_qo.Lost(), nullptr);
    else
      gof.ExportVyNet(m_commands, device, nullptr);
    AddPart(1155, logo->GetName());
  }
}

void CExportManager::CollectLabels(const CHalvornDevice* device) {
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  const DeviceType target = TypeOf(device);
  const DevicePlatform platform = GetDevicePlatform(target);
  for (CHalvornResource* r : m_labels) {
    auto* resource = static_cast<::CHalvornLabel*>(r);
    SetOverallText(1141, resource->GetName());
    const std::u16string xml = resource->GetSendLayoutXml().empty() ? resource->GetLayoutXml() : resource->GetSendLayoutXml();
    std::unique_ptr<CLabel> label = codec ? codec->Load(resource->GetDeviceType(), resource->GetOwner(), xml) : nullptr;
    if (!label) continue;
    CLayoutAttrs attrs = label->GetLayoutAttrs();
    // A label not prepared for sending (send number -1) goes under its own number and name.
    const bool prepared = resource->GetSendNumber() >= 0;
    attrs.ID = CUtilsGeneral::LabelIndexToNumber(resource->GetDeviceType(),
                                                 prepared ? resource->GetSendNumber() : resource->GetLabelNumber());
    attrs.SetName(prepared ? resource->GetSendName() : resource->GetName());
    label->ApplyLayoutAttrs(attrs);
    if (target == kDeviceFe2 || platform == 1) {
      const auto* qo = dynamic_cast<const CHalvornDeviceQo*>(device);
      const bool utf8 = target == kDeviceFe2 || (qo && !qo->PYM_STORE && qo->KYTSYSTEMNR != 0);
      if (!CollectQoTables(*label, utf8 ? TableTextForm::kUtf8 : TableTextForm::kDeviceCode, target == kDeviceFe2,
                           device, resource->GetName()))
        continue;
    } else if (platform == 2 || platform == 8) {
      const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
      const bool newest = platform == 8 || (vy && EqualsNoCase(vy->NUX_DEVTYPE, u"40"));
      const std::int32_t version = newest ? 2000 : vy ? vy->RVT : 940;
      const TYVyNetPrintOptions print{resource->PRINTIMMED != 0, resource->PRINTCOUNT};
      ExportLabelVyNet(*label, m_commands, vy && vy->COMMTYPE == 3 ? 1 : 2, true, false, ProgramVersion(version),
                       target, &print);
    }
    AddPart(1141, resource->GetName());
  }
}

bool CExportManager::CollectQoTables(CLabel& label, TableTextForm form, bool narrow, const CHalvornDevice* device,
                                     const std::u16string& name) {
  // The label goes whole or not at all: its record without its fields would be a blank label
  // on the device.
  CTableTextMemFile etst, fost;
  TableTextIssue issue;
  if (ExportLabelQoTables(label, form, narrow, &etst, &fost, nullptr, &issue)) {
    m_qo.Etst().Write(etst.GetData().data(), etst.GetData().size());
    m_qo.Fost().Write(fost.GetData().data(), fost.GetData().size());
    return true;
  }
  const std::string why = issue.error == TableTextError::kNone ? "the label could not be converted"
                                                              : DescribeTableTextIssue(issue);
  const std::u16string line = FormatQelString(28104, {name, Utf8ToUtf16(why)});
  m_undelivered.push_back(device->GetName() + u": " + line);
  Log(line);
  return false;
}

bool CExportManager::ExportToNux(const CHalvornDeviceVy* device) {
  if (!device || !m_resources) return false;
  CNuxThread thread;
  // The first command of each resource names it, so that the log shows what is being sent;
  // the telegrams themselves are no step the user reads.
  m_commands.ResetCursor();
  std::u16string command, data, extra;
  int index = 0, start = 0;
  std::size_t part = 0;
  while (m_commands.Next(&command, &data, &extra)) {
    while (part < m_parts.size() && m_parts[part].end <= index) start = m_parts[part++].end;
    if (extra.empty() && part < m_parts.size() && index == start) extra = FormatQelString(kIdsSending, {m_parts[part].what});
    thread.AddJob(command, data, extra, 0);
    ++index;
  }
  m_commands.ResetCursor();
  if (m_page) m_page->SetCurrentRange(thread.GetJobCount() * 10);
  // The worker counts the commands done, so that a run failing half-way names what is missing.
  std::atomic<int> done{0};
  thread.SetStepHook([&done](int n) { done = n; });
  const std::u16string name = device->NUX_NAME.empty() ? device->GetName() : device->NUX_NAME;
  const bool ok = thread.Run(name, m_page);
  thread.ClearJobs();
  if (!ok) {
    ReportUndelivered(device, done);
    m_undeliveredFrom = done;
  }
  return ok;
}

bool CExportManager::ExportToTransferFile(const CHalvornDeviceVy* device) {
  if (!device) return false;
  const std::u16string& path = device->VYINPUT;
  const std::u16string line = FormatQelString(1082, {path});
  Log(line);
  bool prepared = false, written = false;
  // A transfer file named by a project file is overwritten only when the user agrees.
  if (ConfirmDevicePaths(device->GetName(), device->ArePathsFromFile(), {path})) {
    prepared = PrepareTransferFile(path);
    if (prepared) {
      if (m_page) m_page->StepCurrent();
      StartCommApp(device->COMMTYPE);
      written = WriteTransferFile(path);
    }
  }
  Log(line + (written ? u"OK" : LoadQelString(1072)));
  // Only the preparation counts in the Part's result; a file not written is a failure too.
  return prepared && written;
}

bool CExportManager::PrepareTransferFile(const std::u16string& path) {
  const std::string file = Native(path);
  if (file.empty() || !plat::DirectoryExists(plat::PathDirName(file))) return false;
  if (TransferFileState(file) != FileState::kFree) return true;
  if (QelAppMessageBox(LoadQelString(1083), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // Kept until the new file replaces it by rename.
  m_confirmed = path;
  return true;
}

bool CExportManager::WriteTransferFile(const std::u16string& path) {
  const std::string file = Native(path);
  const FileState state = TransferFileState(file);
  if (state == FileState::kHeld) {
    QelAppMessageBox(LoadQelString(1281), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (state == FileState::kFree && m_confirmed != path) {
    if (QelAppMessageBox(LoadQelString(1083), MB_YESNO | MB_ICONQUESTION) != IDYES) {
      QelAppMessageBox(LoadQelString(1073), MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  m_confirmed.clear();
  // The transfer program never sees a half-written file: written beside it, then renamed.
  // The name beside is one of its own, so that no file of the user's is replaced or deleted.
  std::string unique = file + ".1XXXXXX";
  const int fd = ::mkstemp(unique.data());
  if (fd < 0) return false;
  ::close(fd);
  const std::u16string beside = Utf8ToUtf16(unique);
  if (!m_commands.WriteFile(beside, true)) {
    ::unlink(Native(beside).c_str());
    return false;
  }
  if (::rename(Native(beside).c_str(), file.c_str()) != 0) {
    ::unlink(Native(beside).c_str());
    return false;
  }
  return true;
}

bool CExportManager::StartCommApp(std::int32_t transferKind) {
  const CDefaultAttributes& defaults = QelGetDefaults();
  const std::u16string program = transferKind == 2 ? defaults.KibApp : transferKind == 3 ? defaults.VyRecordApp : u"";
  if (program.empty() || !defaults.LaunchCommApp) return false;
  const std::u16string exe = Utf8ToUtf16(plat::PathBaseName(Native(program)));
  // A program that could not be started has said why; the log names only one that runs.
  if (!CUtilsSystemOps::IsProcessRunning(exe) && CUtilsSystemOps::StartProgram(program, u"", false, true))
    Log(u"Starte \"" + exe + u"\"");
  return true;
}

bool CExportManager::ExportToQoDevice(const CHalvornDeviceQo* device) {
  if (!device) return false;
  const QoDeviceTarget target = QoTarget(*device);
  // Batches and folders named by a project file run or are written only when the user agrees.
  if (device->KYTSYSTEMNR == 0 &&
      !ConfirmDevicePaths(device->GetName(), device->ArePathsFromFile(),
                          {device->QOEXPORT, device->QOUSEIPADR ? u"" : device->QOCOMDOWN})) {
    Log(LoadQelString(1072));
    return false;
  }
  const std::size_t before = m_qo.GetLog().size();
  const bool ok = m_qo.ExportToQoDevice(target);
  for (std::size_t i = before; i < m_qo.GetLog().size(); ++i)
    if (m_page) m_page->Log(m_qo.GetLog()[i]);
  return ok;
}

bool CExportManager::ExportQoPackages(const CHalvornDeviceQo* device) {
  if (!device || m_labels.empty()) return false;
  // Only the last label goes into the package; the logos collected for the device stay.
  auto* resource = static_cast<::CHalvornLabel*>(m_labels.back());
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  const std::u16string xml = resource->GetSendLayoutXml().empty() ? resource->GetLayoutXml() : resource->GetSendLayoutXml();
  std::unique_ptr<CLabel> label = codec ? codec->Load(resource->GetDeviceType(), resource->GetOwner(), xml) : nullptr;
  if (!label) return false;
  if (m_page) m_page->SetCurrentRange(10);
  std::u16string combination;
  if (const auto* c = dynamic_cast<const CCombination*>(resource->GetOwner())) combination = c->GetName();
  m_qo.SetExchangeFolder(m_exchange.empty() ? QelGetDefaults().WinPYMExchange : m_exchange);
  const std::int32_t answer =
      m_qo.ExportQoPackage(QoTarget(*device), *label, combination, resource->GetLabelNumber(), resource->GetName());
  if (m_page) m_page->SetCurrentRange(0);
  return answer != 0;
}

void CExportManager::WriteExportBatch(const std::u16string& path, std::uint32_t address) {
  qel::WriteExportBatch(path, address);
}

bool CExportManager::ExportVyNetText(const std::u16string& name) {
  // The user's own temporary folder; without one nothing is written.
  const std::u16string temp = CUtilsSystemOps::GetTempPath();
  if (temp.empty()) return false;
  const std::u16string base = CUtilsSystemOps::AddTrailingSlash(temp, true) + u"__" + CleanFileNamePart(name);
  bool ok = true;
  if (m_commands.GetCount() > 0) ok = m_commands.WriteFile(base + u"_vynet.txt", true) && ok;
  const std::pair<const char16_t*, const CTableTextMemFile*> tables[] = {
      {u"_fost.txt", &m_qo.Fost()}, {u"_etst.txt", &m_qo.Etst()}, {u"_lost.txt", &m_qo.Lost()}};
  for (const auto& [suffix, file] : tables)
    if (!file->GetData().empty()) ok = plat::WriteFileAtomic(Native(base + suffix), file->GetData()) && ok;
  return ok;
}

}  // namespace qel
