// Adding logos to the project: the number conflict, the replace question and the report.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "devres/fonts/FontConverterException.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "project/Solution.h"

namespace {

constexpr uint32_t kIdsId = 1123, kIdsIgnored = 1124, kIdsInserted = 1136, kIdsInternal = 1138,
                   kIdsLogosAdded = 1161, kIdsNoGofLogo = 1170, kIdsReplaced = 1231, kIdsLogoExists = 1230;

std::u16string Num(int64_t n) { return qel::Utf8ToUtf16(std::to_string(n)); }

std::u16string TwoDigits(int n) {
  std::u16string s = Num(n);
  return s.size() < 2 ? u"0" + s : s;
}

}  // namespace

int CSolutionHost::AskReplace(const std::u16string& text) {
  switch (qel::QelAppMessageBox(text, qel::MB_YESNOCANCEL | qel::MB_ICONQUESTION)) {
    case qel::IDYES: return kReplaceYes;
    case qel::IDNO: return kReplaceNo;
    default: return kReplaceCancelled;
  }
}

std::u16string CSolution::AddImportReportLine(bool added, std::u16string text) const {
  if (text.size() < 30) text.resize(30, u' ');
  const std::u16string id = qel::LoadQelString(kIdsId);
  if (added && m_incomingNumber != m_numberUsed)
    text += u"\t" + qel::LoadQelString(kIdsInserted) + u":\t" + id + u": " + Num(m_incomingNumber) + u"->" + Num(m_numberUsed);
  else if (added)
    text += u"\t" + qel::LoadQelString(m_itemReplaced ? kIdsReplaced : kIdsInserted) + u":\t" + id + u": " + Num(m_incomingNumber);
  else if (m_existingWasInternal)
    text += u"\t" + qel::LoadQelString(kIdsIgnored) + u":\t" + qel::LoadQelString(kIdsInternal) + u"\n";
  else
    text += u"\t" + qel::LoadQelString(kIdsIgnored) + u"\n";
  return text + u"\r\n";
}

bool CSolution::CheckDeviceFileName(const std::u16string& path, int count, std::u16string& text) const {
  const std::filesystem::path p(qel::Utf16ToUtf8(path));
  const std::u16string stem = qel::Utf8ToUtf16(p.stem().string()), ext = qel::Utf8ToUtf16(p.extension().string());
  text = TwoDigits(count) + u": " + stem + ext;
  return ext.empty() && stem.size() == 8;
}

bool CSolution::ResolveNumber(ResourceKind kind, int32_t number, uint32_t question, CHalvornResource** existing) {
  *existing = nullptr;
  m_incomingNumber = m_numberUsed = static_cast<std::uint16_t>(number);
  m_existingWasInternal = false;
  m_itemReplaced = false;
  CHalvornResource* found = m_current->FindResource(kind, number);
  if (found) {
    m_existingWasInternal = found->GetInternal() != 0;
    if (m_existingWasInternal) return false;
    auto* logo = dynamic_cast<CHalvornLogo*>(found);
    if (logo && logo->GetFilePath(false).empty()) {
      // A logo without file is replaced without asking.
      m_current->RemoveResource(found);
      delete found;
      found = nullptr;
    }
  }
  if (!found) return true;
  if (m_askBeforeReplacing) {
    const int answer = m_host->AskReplace(
        FormatMessageInserts(qel::LoadQelString(question), {static_cast<int64_t>(number), found->GetName()}));
    m_cancelled = answer == kReplaceCancelled;
    const int word = m_cancelled ? kReplaceCancelled : answer;
    m_askBeforeReplacing = !(word & kReplaceDontAskAgain);
    m_changeNumberAutomatically = (word & kReplaceNewNumber) != 0;
    m_replace = (word & kReplaceYes) != 0;
  }
  if (!m_replace) return false;
  if (m_changeNumberAutomatically) {
    const int32_t next = m_current->GetNextFreeNumber(kind, true);
    if (next == kNoFreeNumber) return false;
    m_numberUsed = static_cast<std::uint16_t>(next);
  } else {
    *existing = found;
    m_itemReplaced = true;
  }
  return true;
}

bool CSolution::AddResolved(std::unique_ptr<CHalvornResource> resource, CHalvornResource* existing) {
  if (CCombination::IsStandardResource(resource->GetUniqueId())) return false;
  if (existing) m_current->RemoveResource(existing);
  if (m_current->AddResource(resource.get(), nullptr)) {
    resource.release();
    delete existing;
    return true;
  }
  if (existing) m_current->AddResource(existing, nullptr);
  return false;
}

bool CSolution::AddLogoFile(const CGofLogo& logo) {
  if (!m_current) return false;
  const TYLogoInfo info = logo.GetInfo();
  CHalvornResource* existing = nullptr;
  if (!ResolveNumber(kResourceLogo, info.number, kIdsLogoExists, &existing)) return false;
  const std::u16string path = CHalvornLogo::LogoFilePath(m_current->GetDeviceFolder(), m_numberUsed);
  auto resource = std::make_unique<CHalvornLogo>();
  resource->SetFileName(path);
  resource->SetName(info.name);
  resource->SetNumber(m_numberUsed);
  resource->SetWidth(info.width);
  resource->SetHeight(info.height);
  CHalvornLogo* added = resource.get();
  if (!AddResolved(std::move(resource), existing)) return false;
  logo.WriteFile(path);
  added->LoadFileData();
  return true;
}

bool CSolution::ImportLogoFile(const std::u16string& path, const std::u16string& text, std::u16string* report,
                               const std::u16string* name) {
  if (path.empty()) return false;
  std::string bytes;
  if (!plat::ReadWholeFile(qel::Utf16ToUtf8(path), bytes)) {
    qel::QelAppMessageBox(u"'" + path + u"': " + qel::Utf8ToUtf16(std::strerror(errno)), qel::MB_OK | qel::MB_ICONERROR);
    return false;
  }
  int32_t number = 0;
  const std::u16string digits = path.substr(path.size() > 5 ? path.size() - 5 : 0);
  for (char16_t c : digits) number = c >= u'0' && c <= u'9' ? number * 10 + (c - u'0') : number;
  const std::u16string logoName = name ? *name : u"Logo " + TwoDigits(number);
  CGofLogo logo;
  bool result = false;
  std::u16string line;
  if (logo.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), number, logoName)) {
    result = AddLogoFile(logo);
    line = AddImportReportLine(result, text);
  } else {
    line = text + u"\t" + qel::LoadQelString(kIdsNoGofLogo) + u"\r\n";
  }
  if (report) *report += line;
  return result;
}

int CSolution::AddLogosFromFolder(const std::u16string& folder, bool summary, std::u16string* report) {
  if (folder.empty()) return 0;
  std::vector<std::u16string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(qel::Utf16ToUtf8(folder), ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.rfind("icn", 0) == 0) files.push_back(qel::Utf8ToUtf16(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  ResetImportCounters();
  m_askBeforeReplacing = summary;
  int added = 0, replaced = 0, count = 0;
  for (const std::u16string& file : files) {
    std::u16string text;
    if (!CheckDeviceFileName(file, ++count, text)) continue;
    if (!ImportLogoFile(file, text, report, nullptr)) continue;
    (m_itemReplaced ? replaced : added)++;
  }
  if (summary)
    qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsLogosAdded), {static_cast<int64_t>(added)}),
                          qel::MB_OK | qel::MB_ICONINFORMATION);
  return added + replaced;
}
