/*
 * Runs small jobs through the communication thread and turns the replies into versions, deletions
 * and device lists. The device side gathers commands per device and runs them in one go. The
 * information side sends a query, splits the answer into named sections of keys and values, and
 * builds devices from them. Keys are stored in upper case, so lookups must use upper case too. A
 * third source of devices is the record program's ini file, which is read without the server.
 */
#include "exchange/nux/NuxInterface.h"

#include "codes/fielddb/ProfileFile.h"
#include "devres/fonts/FontConverterException.h"
#include "exchange/nux/NuxThread.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/ProgressControl.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "platform/File.h"

namespace qel {
namespace {

constexpr std::uint32_t kIdsDeleteFont = 1037;
constexpr std::uint32_t kIdsDeleteLayout = 1038;
constexpr std::uint32_t kIdsDeleteLogo = 1039;
constexpr std::uint32_t kIdsVersionQuery = 1105;
constexpr std::uint32_t kIdsKeyNotFound = 1139;
constexpr std::uint32_t kIdsVyRecordFilter = 1199;
constexpr char16_t kInfoProgress[] = u"Hole Informationen von NUXInfo...";
// What the record program's profile read could take at once.
constexpr std::size_t kSectionNamesBuffer = 262144;
constexpr std::size_t kProfileValueBuffer = 260;

// Changes only a to z; umlauts stay as they are, so the comparisons built on this treat them as
// case-sensitive.
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) { return Upper(a) == Upper(b); }

bool EndsWithNoCase(const std::u16string& text, const std::u16string& tail) {
  return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

// Gives the data of the first job's first reply, or an empty text without jobs or replies. Has to
// be called before ClearJobs, since it reads the jobs the thread holds.
std::u16string FirstReplyData(CNuxThread& thread) {
  std::vector<TYNuxJob*> jobs;
  thread.GetJobs(jobs);
  std::u16string data;
  if (!jobs.empty()) {
    jobs[0]->reply.ResetCursor();
    std::u16string command;
    jobs[0]->reply.Next(&command, &data);
  }
  return data;
}

std::u16string Remove(std::u16string text, char16_t c) {
  std::erase(text, c);
  return text;
}

// The server name wins; a Vy device without one, or another kind of device, falls back to its own
// name.
std::u16string DeviceName(const CHalvornDevice& device) {
  if (const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(&device); vy && !vy->NUX_NAME.empty())
    return vy->NUX_NAME;
  return device.GetName();
}

// The transfer kind records where the device was found: 1 for the server's list, 2 for the Kib
// query and 3 for the ini file.
std::unique_ptr<CHalvornDeviceVy> NewVy(const std::u16string& name, std::int32_t transferKind) {
  auto dev = std::make_unique<CHalvornDeviceVy>();
  dev->SetName(name);
  dev->NUX_NAME = name;
  dev->COMMTYPE = transferKind;
  return dev;
}

std::vector<std::u16string> SplitSlash(const std::u16string& text) {
  std::vector<std::u16string> parts;
  CUtilsGeneral::SplitString(text, u"/", &parts);
  return parts;
}

}  // namespace

// ---- device operations

bool CNuxInterface::GetSoftwareVersion(const std::u16string& device, std::int32_t& number, std::u16string& text) {
  CNuxThread thread;
  thread.AddJob(u"A?WT0C\n", u"@00\n", FormatMessageInserts(LoadQelString(kIdsVersionQuery), {device}), 0);
  // The result of the run is not needed: without a usable reply the text stays empty and the test
  // below returns false.
  thread.Run(device, nullptr);
  const std::u16string reply = FirstReplyData(thread);
  thread.ClearJobs();
  text = Remove(reply, u'\n');
  // Only tests whether anything but separators came back, so a reply of "." counts as no version.
  // The text keeps its separators for the parser and the caller.
  const std::u16string rest = Remove(Remove(text, u','), u'.');
  if (rest.empty()) {
    number = 0;
    return false;
  }
  // Read as a version ("9.4" is 940), not as the digits without their separator.
  number = CUtilsDlgItems::ParseProgramVersion(text);
  return true;
}

// Gathers neighbouring entries of one device into one run. Entries ordered A, A, B take two runs,
// but A, B, A takes three, so a list sorted by device is the cheapest. An empty list returns true.
bool CNuxInterface::DeleteResources(const std::vector<TYNuxDeleteEntry>& entries, CRangeProgressControl* progress) {
  if (progress) {
    progress->SetRange(0, static_cast<int>(entries.size()));
    progress->SetPos(0);
  }
  CNuxThread thread;
  std::u16string previous;
  bool all = true;
  auto runPrevious = [&] {
    if (thread.GetJobCount() == 0) return;
    // Every device's result counts, not only the last one's.
    all = thread.Run(previous, nullptr) && all;
    thread.ClearJobs();
  };
  for (const TYNuxDeleteEntry& e : entries) {
    if (!e.device) continue;
    const std::u16string name = DeviceName(*e.device);
    // Must come before previous is changed, because the gathered jobs still belong to the old
    // name.
    if (name != previous) runPrevious();
    previous = name;
    const std::u16string number = U16(std::to_string(e.number));
    switch (e.kind) {
      case kResourceLabel:
        thread.AddJob(u"A!EV19|EL00|LX02", number,
                      FormatMessageInserts(LoadQelString(kIdsDeleteLayout), {e.name, std::int64_t{e.number}}), 0);
        break;
      case kResourceLogo:
        thread.AddJob(u"A!EV19|EL12|LX02", number,
                      FormatMessageInserts(LoadQelString(kIdsDeleteLogo), {e.name, std::int64_t{e.number}}), 0);
        break;
      case kResourceFont: {
        // 1024 numbers share one table: 0 to 1023 give 59, 1024 gives 60 and 2048 gives 61. The
        // command and the status text both use this table number.
        const std::u16string table = U16(std::to_string((e.number >> 10) + 59));
        thread.AddJob(u"A!EV19|EL13|LX02", table,
                      FormatMessageInserts(LoadQelString(kIdsDeleteFont), {e.name, table}), 0);
        break;
      }
      default:
        // Continues the entry loop, so an unknown kind adds no job and no progress step.
        continue;
    }
    // Steps when the job is gathered, not when the device has carried it out.
    if (progress) progress->StepIt();
  }
  // The jobs of the last device are still waiting, as no change of name follows them.
  runPrevious();
  if (progress) progress->SetPos(0);
  return all;
}

// ---- information

bool CNuxInfoInterface::Query(const std::u16string& word, const std::u16string& data, std::u16string& answer) {
  CNuxThread thread;
  thread.AddJob(word, data, kInfoProgress, 0);
  const bool ok = thread.Run(kNuxInfoDevice, nullptr);
  // Taken over even after a failed run, so the answer may be empty or partial; the result tells.
  answer = FirstReplyData(thread);
  thread.ClearJobs();
  return ok;
}

// Reads marker fields and the fields after them. "SECT01|S1|PARA02|Name|P1" gives a section S1
// with NAME set to P1. An answer cut off within a marker's fields ends the parse and keeps what
// was read. The result counts what the list holds afterwards, including sections it had before.
int CNuxInfoInterface::ParseAnswer(const std::u16string& answer, Sections& sections) {
  std::vector<std::u16string> fields;
  CUtilsGeneral::SplitString(answer, u"|", &fields);
  TYNuxInformation* current = nullptr;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (EqualNoCase(fields[i], u"SECT01")) {
      if (i + 1 >= fields.size()) break;
      sections.push_back(std::make_unique<TYNuxInformation>());
      current = sections.back().get();
      current->name = fields[++i];
    } else if (EqualNoCase(fields[i], u"PARA02")) {
      if (i + 2 >= fields.size()) break;
      // A parameter ahead of any section gets a section without a name, so that its value is not
      // lost.
      if (!current) {
        sections.push_back(std::make_unique<TYNuxInformation>());
        current = sections.back().get();
      }
      current->values[Upper(fields[i + 1])] = fields[i + 2];
      // Skips key and value, so a value that happens to read "SECT01" does not start a section.
      i += 2;
    }
  }
  return static_cast<int>(sections.size());
}

// Returns how many sections hold the key. The last one wins, and without a match the value keeps
// what the caller put in.
int CNuxInfoInterface::FindValue(const std::u16string& answer, const std::u16string& key, std::u16string& value) {
  Sections sections;
  ParseAnswer(answer, sections);
  int count = 0;
  for (const auto& s : sections) {
    auto it = s->values.find(key);
    if (it == s->values.end()) continue;
    value = it->second;
    ++count;
  }
  return count;
}

// Finds the application entry titled QEL and takes its file names. USRAPP1TITLE with the value QEL
// leads to USRAPP1FILE and USRAPP1ERRFILE. The result counts the titles, not the files, so a file
// name may stay unchanged although the result is above 0.
int CNuxInfoInterface::GetAppFiles(const std::u16string& answer, std::u16string& file, std::u16string& errorFile) {
  Sections sections;
  if (ParseAnswer(answer, sections) == 0) return 0;
  int matches = 0;
  std::u16string fileKey, errorKey;
  for (const auto& s : sections)
    for (const auto& [key, value] : s->values)
      if (key.starts_with(u"USRAPP") && key.ends_with(u"TITLE") && value == u"QEL") {
        // The 5 is the length of "TITLE".
        const std::u16string stem = key.substr(0, key.size() - 5);
        fileKey = stem + u"FILE";
        errorKey = stem + u"ERRFILE";
        ++matches;
      }
  if (matches == 0) return 0;
  // A second pass over the sections, because the file keys may stand before the title or in
  // another section.
  for (const auto& s : sections)
    for (const auto& [key, value] : s->values) {
      if (key == fileKey) file = value;
      if (key == errorKey) errorFile = value;
    }
  return matches;
}

bool CNuxInfoInterface::GetDevices(NuxDeviceList& devices, DeviceType projectType) {
  std::u16string answer;
  // An unreachable server is a failure the caller can tell from an empty list.
  if (!Query(u"GetDevice", u"", answer)) return false;
  Sections sections;
  ParseAnswer(answer, sections);
  const DevicePlatform platform = GetDevicePlatform(projectType);
  for (const auto& s : sections) {
    auto get = [&](const char16_t* key, std::u16string def) {
      auto it = s->values.find(key);
      return it == s->values.end() ? def : it->second;
    };
    const std::u16string category = get(u"DEVCATEGORY", u"");
    const bool match = (EqualNoCase(category, u"2") && platform == 2) || (EqualNoCase(category, u"3") && platform == 1) ||
                       (EqualNoCase(category, u"4") && projectType == 8);
    // A section without a state is treated as "1" and left out; only an explicit "0" is listed.
    if (!match || !EqualNoCase(get(u"DEVICESTATE", u"1"), u"0")) continue;
    const std::u16string name = get(u"NAME", u"");
    if (platform == 1) {
      auto qo = std::make_unique<CHalvornDeviceQo>();
      qo->SetName(name);
      devices.push_back(std::move(qo));
    } else {
      auto vy = NewVy(name, 1);
      if (s->values.count(u"DEVTYPE")) vy->NUX_DEVTYPE = get(u"DEVTYPE", u"");
      devices.push_back(std::move(vy));
    }
  }
  return true;
}

// Works down three levels: the list of systems, the device sections of each system, and the data
// of each section. A failed query shows only as missing values, so a false result means that no
// system key came back, while true may come with no devices.
bool CNuxInfoInterface::GetKibDevices(NuxDeviceList& devices) {
  std::u16string answer, keys;
  Query(u"GetKib", u"KIB ALL SYSTEMS", answer);
  if (FindValue(answer, u"KEY", keys) == 0) return false;
  for (const std::u16string& system : SplitSlash(keys)) {
    if (system.empty()) continue;
    // Declared inside the loop so that a system without device sections does not repeat those of
    // the one before.
    std::u16string sectionsText;
    Query(u"GetKib", system, answer);
    FindValue(answer, u"DEVICESECT", sectionsText);
    for (const std::u16string& section : SplitSlash(sectionsText)) {
      if (section.empty()) continue;
      Query(u"GetKib", Upper(section), answer);
      std::u16string name, file, errorFile;
      FindValue(answer, u"NAME", name);
      // Sections without an application titled QEL are not devices for this program.
      if (GetAppFiles(answer, file, errorFile) == 0) continue;
      auto vy = NewVy(name, 2);
      vy->VYINPUT = file;
      vy->VYRECVINPUT = file;
      devices.push_back(std::move(vy));
    }
  }
  return true;
}

// The path goes in as a first guess and comes out as the file the user picked; a cancelled dialog
// leaves it unchanged.
bool CNuxInfoInterface::LocateVyRecordIni(std::u16string& path) {
  if (plat::FileExists(Utf16ToUtf8(path))) return true;
  FileDialogRequest request;
  request.initialPath = path;
  request.filter = LoadQelString(kIdsVyRecordFilter);
  request.fileMustExist = true;
  request.hideReadOnly = true;
  const auto chosen = AskOpenPath(request);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

bool CNuxInfoInterface::GetVyRecordDevices(NuxDeviceList& devices, std::u16string& iniPath) {
  if (!LocateVyRecordIni(iniPath)) return false;
  CProfileFile ini;
  if (!ini.Read(iniPath)) return false;
  std::size_t namesLength = 0;
  // Counts each name with its terminator, the way a profile read would return the list; names that
  // would fill the buffer are refused rather than cut.
  for (const auto& s : ini.GetSections()) namesLength += s.name.size() + 1;
  if (ini.GetSections().empty() || namesLength + 1 >= kSectionNamesBuffer - 2) return false;
  const std::u16string tail = u" data";
  for (const auto& s : ini.GetSections()) {
    if (!EndsWithNoCase(s.name, tail)) continue;
    std::u16string file;
    CProfileFile::GetValue(s, u"fileLabel", file);
    // Leaves 259 characters, as the buffer length includes the terminator.
    if (file.size() >= kProfileValueBuffer) file.resize(kProfileValueBuffer - 1);
    if (file.empty()) {
      QelAppMessageBox(LoadQelString(kIdsKeyNotFound) + u" (key \"fileLabel\", section [" + s.name + u"] in \"" +
                           iniPath + u"\")",
                       MB_OK | MB_ICONWARNING);
      // Stops at the first incomplete section; devices added before it stay in the list, so the
      // caller has to go by the result.
      return false;
    }
    // The section "Line1 data" gives the device "Line1".
    auto vy = NewVy(s.name.substr(0, s.name.size() - tail.size()), 3);
    vy->SYSINIFILE = iniPath;
    vy->VYINPUT = file;
    vy->VYRECVINPUT = file;
    devices.push_back(std::move(vy));
  }
  return true;
}

}  // namespace qel
