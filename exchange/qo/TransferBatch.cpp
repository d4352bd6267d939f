#include "exchange/qo/TransferBatch.h"

#include <cstdio>
#include <initializer_list>

#include "foundation/DataFolder.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/Path.h"

namespace qel {

namespace {

// Lines without the host; every %s of a dwuwin line is the address.
constexpr const char* kUploadLines[] = {
    "@echo off",
    "cls",
    "if Exist etst del etst",
    "if Exist fost del fost",
    "if Exist lost del lost",
    "if Exist rest del rest",
    "if Exist dwu_err.log del dwu_err.log",
    "if Exist dwu_cmd.log del dwu_cmd.log",
    "cls",
    "dwuwin /devfdevtcp /host%s /cmdI",
    "dwuwin /devfdevtcp /host%s /cmdH /tabETST /tid0 /datfetst",
    "dwuwin /devfdevtcp /host%s /cmdH /tabFOST /tid0 /datffost",
    "dwuwin /devfdevtcp /host%s /cmdH /tabLOST /tid0 /datflost",
    "dwuwin /devfdevtcp /host%s /cmdH /tabREST /tid0 /datfrest",
    "dwuwin /devfdevtcp /host%s /cmdT",
    "qoascii /ietst /oetst.txt etst_u.if",
    "qoascii /ifost /ofost.txt fost_u.if",
    "qoascii /ilost /olost.txt lost_u.if",
};

constexpr const char* kDownloadLines[] = {
    "@echo off",
    "cls",
    "copy etst.zap etst",
    "copy fost.zap fost",
    "copy lost.zap lost",
    "if Not Exist rest copy rest.zap rest",
    "qoascii /ietst.txt /oetst etst_d.if",
    "qoascii /ifost.txt /ofost fost_d.if",
    "qoascii /ilost.txt /olost lost_d.if",
    "if Exist dwu_err.log del dwu_err.log",
    "if Exist dwu_cmd.log del dwu_cmd.log",
    "cls",
    "dwuwin /devfdevtcp /host%s /cmdI",
    "dwuwin /devfdevtcp /host%s /cmdI",
    "dwuwin /devfdevtcp /host%s /cmdS /tabETST /tid0 /datfetst",
    "dwuwin /devfdevtcp /host%s /cmdS /tabFOST /tid0 /datffost",
    "dwuwin /devfdevtcp /host%s /cmdS /tabLOST /tid0 /datflost",
    "dwuwin /devfdevtcp /host%s /cmdS /tabREST /tid0 /datfrest",
    "dwuwin /devfdevtcp /host%s /cmdT",
};

template <std::size_t N>
std::string BatchText(const char* const (&lines)[N], std::uint32_t address) {
  const std::string host = FormatIpv4(address);
  std::string text;
  for (const char* line : lines) {
    std::string l = line;
    if (const std::size_t at = l.find("%s"); at != std::string::npos) l.replace(at, 2, host);
    text += l + "\r\n";
  }
  return text;
}

// What the batches name beside themselves.
constexpr const char* kConverterFiles[] = {
    "etst.zap", "fost.zap", "lost.zap", "rest.zap", "etst_u.if", "fost_u.if",
    "lost_u.if", "etst_d.if", "fost_d.if", "lost_d.if",
};

}  // namespace

std::string FormatIpv4(std::uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 0xFF),
                static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
  return text;
}

std::string UploadBatchText(std::uint32_t address) { return BatchText(kUploadLines, address); }
std::string DownloadBatchText(std::uint32_t address) { return BatchText(kDownloadLines, address); }

void WriteImportBatch(const std::u16string& path, std::uint32_t address) {
  plat::WriteFileAtomic(plat::ToPosixPath(Utf16ToUtf8(path)), UploadBatchText(address));
}

void WriteExportBatch(const std::u16string& path, std::uint32_t address) {
  plat::WriteFileAtomic(plat::ToPosixPath(Utf16ToUtf8(path)), DownloadBatchText(address));
}

bool ProvideQoConverterFiles(const std::u16string& folder) {
  const std::string from = plat::PathJoin(Utf16ToUtf8(GetDataFolder()), "qoascii");
  const std::string to = plat::ToPosixPath(Utf16ToUtf8(folder));
  bool ok = true;
  for (const char* name : kConverterFiles) {
    const std::string target = plat::PathJoin(to, name);
    if (!plat::FileExists(target)) ok = plat::CopyFileAtomic(plat::PathJoin(from, name), target) && ok;
  }
  return ok;
}

}  // namespace qel
