#include "exchange/qo/QoExportPaths.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "exchange/pym/PymLink.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/TransferBatch.h"
#include "exchange/qo/TransferPrograms.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"
#include "platform/FileOps.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"

namespace qel {

namespace {

constexpr const char* kTexts[] = {"etst.txt", "fost.txt", "lost.txt"};

std::string Native(const std::u16string& path) { return plat::ToPosixPath(Utf16ToUtf8(path)); }

// A decimal text's hundredfold, cut: read digit by digit, so that 7.77 is 777 and not the
// 776 that a binary floating-point product would give.
int Hundredfold(const std::string& word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long whole = 0;
  int fraction = 0, digits = 0;
  for (; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i)
    whole = std::min<long long>(whole * 10 + (word[i] - '0'), 100000000);
  if (i < word.size() && word[i] == '.')
    for (++i; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i)
      if (digits < 2) fraction = fraction * 10 + (word[i] - '0'), ++digits;
  while (digits++ < 2) fraction *= 10;
  const long long v = whole * 100 + fraction;
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

int CQoExportPaths::CheckDeDozVersion(const std::u16string& path) {
  if (path.empty()) return 0;
  const std::string file = Native(path);
  if (!plat::FileExists(file)) {
    QelAppMessageBox(LoadQelString(1183), MB_OK | MB_ICONWARNING);
    return 0;
  }
  std::string text;
  if (!plat::ReadWholeFile(file, text)) {
    CUtilsSystemOps::ShowLastError(path);
    return 0;
  }
  int setup = 0, dedoz = 0, iface = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "SETUP") setup = Hundredfold(words[i + 1]);
      else if (words[i] == "DEDOZ") dedoz = Hundredfold(words[i + 1]);
      else if (words[i] == "IF") iface = Hundredfold(words[i + 1]);
    }
  }
  if (setup >= 777 && dedoz >= 851 && iface == 776) return 1;
  char numbers[256];
  std::snprintf(numbers, sizeof numbers,
                "\n\nSetup:\t%0.2f\t>=%0.2f\nDeDoz:\t%0.2f\t>=%0.2f\nIf:\t%0.2f\t==%0.2f\n", setup / 100.0, 7.77,
                dedoz / 100.0, 8.51, iface / 100.0, 7.76);
  QelAppMessageBox(LoadQelString(1295) + u"\n\n\n\t" + LoadQelString(1137) + u"\t" + LoadQelString(1167) +
                       Utf8ToUtf16(numbers),
                   MB_OK | MB_ICONWARNING);
  return 0;
}

bool CQoExportPaths::ExportToQoDevice(const QoDeviceTarget& device) {
  const TYDeviceQoArchive& qo = device.qo;
  std::u16string target, kytFolder;
  bool go = false;
  if (qo.KYTSYSTEMNR != 0) {
    CRegistry machine(HKEY_LOCAL_MACHINE);
    go = machine.ReadString(kKytKey, kKytFolderValue, kytFolder) && !kytFolder.empty();
    if (go) target = CUtilsSystemOps::AddTrailingSlash(kytFolder, true) + u"in/";
    else AddLog(u"KYT not found!");
  } else {
    target = CUtilsSystemOps::AddTrailingSlash(qo.QOEXPORT, true);
    go = CheckDeDozVersion(target + u"VersionDeDozQel.txt") == 1;
    if (!go) AddLog(u"No version file!");
  }
  if (!go) return false;

  const CTableTextMemFile* files[] = {&m_etst, &m_fost, &m_lost};
  for (const char* name : kTexts) ::unlink(Native(target + Utf8ToUtf16(name)).c_str());
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (files[i]->GetData().empty()) continue;
    any = true;
    AddLog(FormatQelString(1082, {target + Utf8ToUtf16(kTexts[i])}));
  }
  if (!any) AddLog(u"No data");
  bool ok = true;
  for (int i : {1, 0, 2}) {
    if (files[i]->GetData().empty()) continue;
    if (!plat::WriteFileAtomic(Native(target + Utf8ToUtf16(kTexts[i])), files[i]->GetData())) {
      CUtilsSystemOps::ShowLastError(target + Utf8ToUtf16(kTexts[i]));
      ok = false;
    }
  }
  if (!ok) return false;
  if (qo.KYTSYSTEMNR != 0) return RunKyt(false, qo.KYTSYSTEMNR, kytFolder) == 1;
  std::u16string batch = qo.QOCOMDOWN;
  if (qo.QOUSEIPADR) {
    batch = target + u"qel.bat";
    WriteExportBatch(batch, static_cast<std::uint32_t>(qo.QOIPADR));
    ProvideQoConverterFiles(qo.QOEXPORT);
  }
  return RunTransferBatch(batch, qo.QOEXPORT) == 1;
}

bool CQoExportPaths::AddFileToZip(const std::u16string& file, const std::u16string& package) {
  const std::string path = Native(file);
  if (!plat::FileExists(path)) return false;
  int error = 0;
  zip_t* zip = zip_open(Native(package).c_str(), ZIP_CREATE, &error);
  if (!zip) return false;
  // The bare name, so that a package sent again replaces its entry.
  const std::string name = plat::PathBaseName(path);
  const zip_int64_t old = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
  if (old >= 0) zip_delete(zip, static_cast<zip_uint64_t>(old));
  zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
  bool ok = source && zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
  if (!ok && source) zip_source_free(source);
  // libzip writes the archive beside the old one and renames it only when all went well.
  if (ok) ok = zip_close(zip) == 0;
  if (!ok) zip_discard(zip);
  return ok;
}

std::int32_t CQoExportPaths::SetPymTouchKeyFile(const std::u16string& package) {
  CPymInterface link;
  link.SetSession(true, m_exchange);
  const std::int32_t answer = link.SetTouchKeyFile(package);
  link.SetSession(false, u"");
  return answer;
}

std::int32_t CQoExportPaths::ExportQoPackage(const QoDeviceTarget& device, CLabel& label,
                                             const std::u16string& combination, std::int32_t labelNumber,
                                             const std::u16string& labelName) {
  m_etst.Clear();
  m_fost.Clear();
  const TableTextForm form = device.qo.PYM_STORE ? TableTextForm::kDeviceCode : TableTextForm::kUtf8;
  if (!ExportLabelQoTables(label, form, false, &m_etst, &m_fost, nullptr)) return 0;
  // The texts go to a working folder of this run alone, never to fixed names in a shared one.
  std::u16string work;
  if (!CUtilsSystemOps::CreateTempFolder(work, u"zip")) return 0;
  const CTableTextMemFile* files[] = {&m_etst, &m_fost, &m_lost};
  std::u16string paths[3];
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    paths[i] = work + u"/" + Utf8ToUtf16(kTexts[i]);
    if (!files[i]->GetData().empty()) ok = plat::WriteFileAtomic(Native(paths[i]), files[i]->GetData()) && ok;
  }
  std::int32_t answer = 0;
  if (ok) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d_", labelNumber);
    const std::u16string package = CUtilsSystemOps::RemoveTrailingSlash(m_exchange) + u"/" +
                                   CleanFileNamePart(combination) + Utf8ToUtf16(number) +
                                   CleanFileNamePart(labelName) + u".zip";
    for (const std::u16string& p : paths) AddFileToZip(p, package);
    answer = SetPymTouchKeyFile(package);
  }
  plat::DeleteOwnedFolder(Native(work));
  return answer;
}

}  // namespace qel
