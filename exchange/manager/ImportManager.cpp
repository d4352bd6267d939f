/*
 * Fetches labels, logos and fonts from devices, or one label from a VyNet file, and turns them
 * into project resources. The project's own device type, not that of the entries, chooses between
 * two paths. The Vy path gathers jobs for consecutive entries of one device, runs them through
 * CNuxThread and parses the replies; the Qo path runs Kyt or an upload batch and then reads table
 * texts from a folder. On both, resources are parsed into lists held here and then offered to the
 * project. One import shares the entry list, the failed device names and the dropped count, which
 * ImportFromDevices resets before either path starts.
 */
#include "exchange/manager/ImportManager.h"

#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "exchange/manager/ExchangePaths.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/QoExportPaths.h"
#include "exchange/qo/TransferBatch.h"
#include "exchange/qo/TransferPrograms.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/ProgressControl.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "project/Solution.h"

namespace qel {

namespace {

std::u16string Num(std::int64_t n) { return Utf8ToUtf16(std::to_string(n)); }

// The caller owns the returned label. Without a project it is built with a null combination. The
// layout attributes are read, changed in two places and applied again, so the label's other
// defaults survive.
CLabel* NewLabel(CSolution* project, DeviceType type, DotsPerMetre dpm) {
  CCombination* c = project ? project->GetCombination() : nullptr;
  auto* label = new CLabel(type, c);
  CLayoutAttrs attrs = label->GetLayoutAttrs();
  attrs.DEVICE_TYPE = type;
  attrs.DPM = dpm;
  label->ApplyLayoutAttrs(attrs);
  return label;
}

// A resource that read joins the list; one that did not is counted as dropped.
template <typename T>
bool Keep(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item, bool read, int& dropped) {
  // An item that did not read is not moved into the list, so it is destroyed when this function
  // returns.
  if (read) list.push_back(std::move(item));
  else ++dropped;
  return read;
}

}  // namespace

// A Vy device's NUX_NAME takes precedence over its own name, and a null device gives an empty
// name. ImportFromVyDevice also groups its jobs by this name, so two devices that share it are
// served by one run.
std::u16string ServerDeviceName(const CHalvornDevice* device) {
  const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
  if (vy && !vy->NUX_NAME.empty()) return vy->NUX_NAME;
  return device ? device->GetName() : u"";
}

// Each of the three pointers may be null. Without a project the fallback type and resolution apply
// and nothing is stored; without a status or progress control the import runs silently.
CImportManager::CImportManager(CSolution* project, CImportStatus* status, CRangeProgressControl* progress)
    : m_project(project), m_status(status), m_progress(progress) {}

void CImportManager::Status(const std::u16string& name) {
  if (m_status) m_status->SetText(LoadQelString(1125) + u": " + name + u"...");
}

DeviceType CImportManager::ProjectDeviceType(DeviceType fallback) const {
  CCombination* c = m_project ? m_project->GetCombination() : nullptr;
  return c ? c->GetDeviceType() : fallback;
}

// The fallback counts only when there is no project; a project's own value is returned as it is,
// with no check.
DotsPerMetre CImportManager::ImportResolution(DotsPerMetre fallback) const {
  return m_project ? m_project->m_importResolution : fallback;
}

// The list is kept by pointer, so it must outlive the call. True means that at least one resource
// was counted; it can be true although some devices failed or some resources were dropped.
bool CImportManager::ImportFromDevices(const ImportEntryList* entries) {
  if (!entries) return false;
  m_entries = entries;
  m_failed.clear();
  m_dropped = 0;
  if (m_progress) {
    // The Qo path replaces this range with its own of one position per entry.
    m_progress->SetRange(0, static_cast<int>(entries->size()) * 200 + 200);
    m_progress->SetPos(0);
  }
  CCombination* c = m_project ? m_project->GetCombination() : nullptr;
  // Without a project or a combination the platform is 0, which leads to the Vy path.
  const int platform = c ? GetDevicePlatform(c->GetDeviceType()) : 0;
  const int count = platform == 1 ? ImportFromQoDevice() : ImportFromVyDevice();
  if (m_progress) m_progress->SetPos(0);
  return count > 0;
}

// Builds the queries without contacting a device. Each carries its resource kind, by which
// QueryResourceLists later sorts the replies. Versions up to 719 get no logo query.
std::vector<CImportManager::ListQuery> CImportManager::ResourceListQueries(std::int32_t version) {
  std::vector<ListQuery> out;
  auto ranges = [&](int start, int width, int last, auto&& add) {
    // The next range starts one past the end of this one; the last is cut to the last number.
    for (int s = start, w = width; w > 0 && s + w <= last;) {
      add(s, w);
      s = s + w + 1;
      // With last at 99 the first range is 1 to 70 and s becomes 71. Since 71 + 69 + 1 exceeds 99,
      // the width shrinks to 28 and the second range is 71 to 99. Then s is 100 and the width -1,
      // which ends the loop.
      if (last < s + w + 1) w = last - s;
    }
  };
  if (version > 719) {
    // Version 940 gives 99, version 1100 gives 400 and version 1120 gives 9999, so newer devices
    // are asked far more range queries.
    const int last = version > 1119 ? 9999 : version > 1099 ? 400 : 99;
    ranges(1, 69, last, [&](int s, int w) {
      out.push_back({u"A?EV17|EL12|EL1A|LX02", Num(s) + u"|" + Num(s + w),
                     FormatMessageInserts(LoadQelString(1104), {std::int64_t{s}, std::int64_t{s + w - 1}}), kResourceLogo});
    });
  }
  out.push_back({u"A?EV13|EL13|EL14|LX02", u"60|99", LoadQelString(1100), kResourceFont});
  if (version < 821) {
    out.push_back({u"A?EV0E|EX01|LX02", u"", LoadQelString(1098), kResourceLabel});
  } else {
    // Both ends of a range belong to it, so the next starts one past the end: 32|81 is followed by
    // 82|131.
    for (int s = 32, w = 49; w > 0 && s + w < 283;) {
      // With the device prefix every other query carries; a bare "?" reaches no Vy device.
      out.push_back({u"A?EV0E|EX01|EL00|EL05|LX02", Num(s) + u"|" + Num(s + w),
                     FormatMessageInserts(LoadQelString(1102), {std::int64_t{s}, std::int64_t{s + w}}), kResourceLabel});
      s = s + w + 1;
      if (s + w + 1 > 282) w = 282 - s;
    }
  }
  return out;
}

// Replies are appended to the target lists, so several range queries of one kind end up in one
// list. A null target discards its kind. Replies are handed over even when the run failed, so a
// false result can come with partial lists.
bool CImportManager::QueryResourceLists(const CHalvornDevice* device, CVyNetCommands* logos, CVyNetCommands* fonts,
                                        CVyNetCommands* layouts) {
  const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
  CNuxThread thread;
  // A device that is not a Vy device is queried as version 940.
  for (const ListQuery& q : ResourceListQueries(vy ? vy->RVT : 940)) thread.AddJob(q.command, q.data, q.text, q.kind);
  const bool ok = thread.Run(ServerDeviceName(device), nullptr);
  std::vector<TYNuxJob*> jobs;
  thread.GetJobs(jobs);
  for (TYNuxJob* job : jobs) {
    CVyNetCommands* to = job->tag == kResourceLogo ? logos : job->tag == kResourceFont ? fonts
                         : job->tag == kResourceLabel ? layouts : nullptr;
    if (to) to->Append(job->reply);
  }
  thread.ClearJobs();
  return ok;
}

// Entries are added behind those already in the list. With a null list only the result of the
// queries is returned. After a failed run the replies that did arrive are still listed, so the
// caller must look at the result as well as the list.
bool CImportManager::GetDeviceResourceList(const CHalvornDevice* device, ImportEntryList* list) {
  CVyNetCommands logos, fonts, layouts;
  const bool ok = QueryResourceLists(device, &logos, &fonts, &layouts);
  if (!list) return ok;
  CParserVyInformationen reader(2);
  const struct {
    CVyNetCommands* replies;
    ResourceKind kind;
  } lists[] = {{&logos, kResourceLogo}, {&fonts, kResourceFont}, {&layouts, kResourceLabel}};
  for (const auto& l : lists) {
    if (l.replies->GetCount() == 0) continue;
    VyNetNameMap names;
    if (l.kind == kResourceLogo) reader.ReadLogoList(l.replies, &names, m_progress);
    if (l.kind == kResourceFont) reader.ReadFontList(l.replies, &names, m_progress);
    if (l.kind == kResourceLabel) reader.ReadLabelList(l.replies, &names, m_progress);
    for (const auto& [number, name] : names)
      list->push_back({l.kind, number, name, const_cast<CHalvornDevice*>(device), false});
  }
  return ok;
}

// A failed run records the device but does not discard its replies: whatever arrived is still
// imported. The thread is left without jobs, ready for the next device.
int CImportManager::RunGathered(CNuxThread& thread, const std::u16string& device) {
  // The first device change in ImportFromVyDevice comes here with no jobs and an empty name;
  // leaving now keeps that empty name out of the failed list.
  if (thread.GetJobCount() == 0) return 0;
  if (!thread.Run(device, nullptr)) m_failed.push_back(device);
  std::vector<TYNuxJob*> jobs;
  thread.GetJobs(jobs);
  const int made = CreateLabelsFromReplies(jobs);
  thread.ClearJobs();
  return made;
}

int CImportManager::ImportFromVyDevice() {
  if (!m_entries) return -1;
  if (m_progress) m_progress->StepIt();
  CNuxThread thread;
  std::u16string current;
  int made = 0;
  for (const TYImportEntry& e : *m_entries) {
    if (!e.device) continue;
    const std::u16string name = ServerDeviceName(e.device);
    // Only neighbouring entries share a run. Entries for devices A, A, B need two runs, but A, B,
    // A need three, so a list sorted by device is the cheapest.
    if (name != current) {
      made += RunGathered(thread, current);
      current = name;
    }
    Status(e.name);
    const std::u16string number = Num(e.number);
    switch (e.kind) {
      case kResourceLabel:
        thread.AddJob(u"A?EV00|EL00|LX02", number,
                      FormatMessageInserts(LoadQelString(1101), {e.name, std::int64_t{e.number}}), e.kind);
        break;
      case kResourceLogo:
        // Logos and fonts use the same command; the number before the bar tells them apart, and
        // the resource number follows it.
        thread.AddJob(u"A?SV10|SL10|SW10|LX02", u"1280264015|" + number,
                      FormatMessageInserts(LoadQelString(1103), {e.name, std::int64_t{e.number}}), e.kind);
        break;
      case kResourceFont:
        thread.AddJob(u"A?SV10|SL10|SW10|LX02", u"1179602516|" + number,
                      FormatMessageInserts(LoadQelString(1099), {e.name, std::int64_t{e.number}}), e.kind);
        break;
      default: break;
    }
    if (m_progress) m_progress->StepIt();
  }
  // No change of name follows the last device, so its jobs are run here.
  return made + RunGathered(thread, current);
}

// Handles all three kinds, chosen by the job's tag, and returns what the project took, or without
// a project the number of resources that read.
int CImportManager::CreateLabelsFromReplies(const std::vector<TYNuxJob*>& jobs) {
  LabelList labels;
  LogoList logos;
  FontList fonts;
  const DeviceType type = ProjectDeviceType(kDeviceVy);
  for (TYNuxJob* job : jobs) {
    // An empty reply counts as a dropped resource, so the loss shows even when the device answered
    // nothing for it.
    if (job->reply.GetCount() == 0) {
      ++m_dropped;
      continue;
    }
    if (job->tag == kResourceLabel) {
      std::unique_ptr<CLabel> label(NewLabel(m_project, type, ImportResolution(8000)));
      // The read needs its own statement: inside the call to Keep, the label could be moved away
      // before it is read, as C++ does not fix the order of arguments.
      const bool read = ReadVyNetLayout(*label, job->reply, m_progress);
      Keep(labels, std::move(label), read, m_dropped);
    } else if (job->tag == kResourceLogo) {
      auto logo = std::make_unique<CGofLogo>();
      const bool read = logo->ImportVyNet(job->reply, m_progress);
      Keep(logos, std::move(logo), read, m_dropped);
    } else if (job->tag == kResourceFont) {
      auto font = std::make_unique<CVyFont>();
      CVyNetFontCommands list(job->reply);
      const bool read = font->ImportVyNet(&list, m_progress);
      Keep(fonts, std::move(font), read, m_dropped);
    }
  }
  int made = static_cast<int>(labels.size() + logos.size() + fonts.size());
  if (m_project) {
    // What the project took: a resource the user chose not to replace was not imported.
    made = m_project->AddFonts(BorrowedList(fonts));
    made += m_project->AddLogos(BorrowedList<CGofLogo, const CGofLogo>(logos));
    ResourceList added;
    made += m_project->AddLabels(BorrowedList(labels), &added);
    if (m_project->m_openLabelsAfterImport) m_project->OpenLabels(added);
  }
  return made;
}

// Entries whose device is not a Qo device are passed over. Each remaining entry starts a transfer
// and then reads the label and logo tables of its whole folder, not just the named resource. Fonts
// are not read here.
int CImportManager::ImportFromQoDevice() {
  if (!m_entries) return 0;
  if (m_progress) {
    m_progress->SetRange(0, static_cast<int>(m_entries->size()));
    m_progress->SetPos(0);
  }
  LabelList labels;
  LogoList logos;
  for (const TYImportEntry& e : *m_entries) {
    const auto* qo = dynamic_cast<const CHalvornDeviceQo*>(e.device);
    if (!qo || GetDevicePlatform(qo->GetDeviceType()) != 1) continue;
    Status(e.name);
    std::u16string folder = qo->QOIMPORT;
    int ran = 0;
    if (qo->KYTSYSTEMNR != 0) {
      std::u16string kyt;
      if (CRegistry(HKEY_LOCAL_MACHINE).ReadString(kKytKey, kKytFolderValue, kyt) && !kyt.empty()) {
        // Kyt's output folder takes the place of the device's own import folder for the reads
        // below.
        folder = CUtilsSystemOps::AddTrailingSlash(kyt, true) + u"out/";
        ran = RunKyt(true, qo->KYTSYSTEMNR, kyt);
      } else {
        // Without Kyt there is nothing fresh to read; the folder's old texts must not count.
        m_failed.push_back(qo->GetName());
        continue;
      }
    } else {
      // A folder or batch named by a project file is written or run only when the user agrees.
      if (!ConfirmDevicePaths(qo->GetName(), qo->ArePathsFromFile(), {qo->QOIMPORT, qo->QOUSEIPADR ? u"" : qo->QOCOMUP})) {
        m_failed.push_back(qo->GetName());
        continue;
      }
      std::u16string batch = qo->QOCOMUP;
      // With an IP address the batch is generated in the import folder and QOCOMUP is ignored,
      // which is why the confirmation above was given an empty batch path.
      if (qo->QOUSEIPADR) {
        batch = CUtilsSystemOps::AddTrailingSlash(qo->QOIMPORT, true) + u"qel.bat";
        WriteImportBatch(batch, static_cast<std::uint32_t>(qo->QOIPADR));
        ProvideQoConverterFiles(qo->QOIMPORT);
      }
      // The texts of an earlier run are deleted first, so that a failed run reads nothing.
      ran = RunUploadBatch(batch, qo->QOIMPORT);
    }
    if (ran != 1) m_failed.push_back(qo->GetName());
    // Texts from Kyt are read as UTF-8, those from a batch in the device's code. The logo table is
    // read as UTF-8 in both cases.
    ImportQoLabels(qo->KYTSYSTEMNR != 0 ? TableTextForm::kUtf8 : TableTextForm::kDeviceCode, folder, &labels);
    ImportQoLogos(folder, &logos);
    if (m_progress) m_progress->StepIt();
  }
  if (m_progress) m_progress->SetPos(0);
  // Unlike the Vy path, this one reports 0 without a project, whatever was read.
  if (!m_project) return 0;
  ResourceList added;
  const int count = m_project->AddLabels(BorrowedList(labels), &added) +
                    m_project->AddLogos(BorrowedList<CGofLogo, const CGofLogo>(logos));
  if (m_project->m_openLabelsAfterImport) m_project->OpenLabels(added);
  return count;
}

bool CImportManager::ImportQoLabels(TableTextForm form, const std::u16string& folder, LabelList* labels) {
  if (!labels) return false;
  CParserDwuAscii parser(form);
  const std::size_t count = parser.ReadLabelTables(CUtilsSystemOps::AddTrailingSlash(folder, true));
  const DeviceType type = ProjectDeviceType(kDeviceQo);
  const DotsPerMetre dpm = ImportResolution(7500);
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<CLabel> label(NewLabel(m_project, type, dpm));
    const bool read = parser.ImportLabel(i, label.get());
    // Keep has to stand before all: the other way round, && would skip it after the first failure,
    // and later labels would be neither kept nor counted. A folder without label tables gives
    // true.
    all = Keep(*labels, std::move(label), read, m_dropped) && all;
  }
  return all;
}

bool CImportManager::ImportQoLogos(const std::u16string& folder, LogoList* logos) {
  if (!logos) return false;
  CParserDwuAscii parser(TableTextForm::kUtf8);
  std::map<std::int32_t, int> chunks;
  parser.ReadLogoTable(CUtilsSystemOps::AddTrailingSlash(folder, true), &chunks);
  bool all = true;
  for (const auto& [number, count] : chunks) {
    auto logo = std::make_unique<CGofLogo>();
    const bool read = parser.BuildLogo(number, logo.get());
    all = Keep(*logos, std::move(logo), read, m_dropped) && all;
  }
  return all;
}

// The type argument matters only when no project supplies one. A label that fails to read is
// neither added nor counted as dropped. With a null labels list the call merely tests whether the
// file reads.
bool CImportManager::ImportVyNetFile(const std::u16string& path, bool applyData, const std::u16string& dataPath,
                                     DeviceType type, LabelList* labels) {
  CVyNetCommands commands;
  if (!commands.ReadFile(path)) return false;
  std::unique_ptr<CLabel> label(NewLabel(m_project, ProjectDeviceType(type), ImportResolution(8000)));
  const bool read = ReadVyNetLayout(*label, commands, m_progress);
  if (read) {
    // The result speaks for the layout alone; what comes of loading the data file does not change
    // it.
    if (applyData && !dataPath.empty()) LoadVyNetDataFile(*label, dataPath, m_progress, false);
    if (labels) labels->push_back(std::move(label));
  }
  return read;
}

void CImportManager::WriteImportBatch(const std::u16string& path, std::uint32_t address) {
  // The qel:: prefix is needed: without it the name would find this method again and recurse
  // without end.
  qel::WriteImportBatch(path, address);
}

}  // namespace qel
