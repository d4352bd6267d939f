#include "devres/folder/GofZgr.h"

#include <cstring>
#include <unistd.h>

#include "devres/fonts/FontConverterException.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/ByteOrder.h"

namespace qel {

namespace {
constexpr std::uint32_t kMsgTableFileShort = 39260;  // "Die Datei '%1!s!' endet vor ihrem letzten Datensatz..."
}  // namespace

std::int16_t ZgrRecordWord(const std::uint8_t* record, int word) {
  return static_cast<std::int16_t>(plat::GetLe16(record + 2 * (word - 1)));
}

void SetZgrRecordWord(std::uint8_t* record, int word, std::int16_t value) {
  plat::PutLe16(record + 2 * (word - 1), static_cast<std::uint16_t>(value));
}

void ZgrRecordToBytes(const TYZgrRecord& record, std::uint8_t* bytes) {
  for (int w = 1; w <= kZgrRecordWords; ++w) SetZgrRecordWord(bytes, w, record.words[w - 1]);
}

CGofZgr::CGofZgr(const TYZgrRecord* defaults, std::int16_t count, const std::u16string& folder)
    // The folder separator of this platform stands where the table's name joins the folder.
    : m_path(CUtilsSystemOps::RemoveTrailingSlash(folder) + u"/gofzgr.bin") {
  if (!defaults || count <= 0) return;
  m_count = count;
  m_records.resize(static_cast<std::size_t>(count) * kZgrRecordBytes);
  for (int i = 0; i < count; ++i) ZgrRecordToBytes(defaults[i], m_records.data() + i * kZgrRecordBytes);
}

CGofZgr::~CGofZgr() {
  // The table's file goes with it, but only a file this table wrote: one that was in the
  // folder before is not ours.
  const std::string native = Utf16ToUtf8(m_path);
  if (m_written && ::access(native.c_str(), F_OK) == 0) ::unlink(native.c_str());
}

std::uint8_t* CGofZgr::GetRecord(int number) {
  if (m_records.empty() || number < 1 || number > m_count) return nullptr;
  return m_records.data() + static_cast<std::size_t>(number - 1) * kZgrRecordBytes;
}

int CGofZgr::SetRecord(int number, const std::uint8_t* record) {
  std::uint8_t* slot = record ? GetRecord(number) : nullptr;
  if (!slot) return 0;
  const int replaced = ZgrRecordWord(slot, kZgrFont);
  std::memmove(slot, record, kZgrRecordBytes);
  Write();
  return replaced;
}

std::int16_t CGofZgr::GetRecordCount() const { return m_count; }

const std::uint8_t* CGofZgr::GetRecords() const { return m_records.empty() ? nullptr : m_records.data(); }

std::u16string CGofZgr::GetPath() const { return m_path; }

bool CGofZgr::Write() {
  const bool ok = CUtilsSystemOps::WriteWorkFileData(m_path, m_records.data(), static_cast<std::uint32_t>(m_records.size()));
  m_written = m_written || ok;
  return ok;
}

bool CGofZgr::Reload() {
  if (!Write()) return false;
  if (m_records.empty()) return true;
  std::vector<std::uint8_t> read;
  const int got = CUtilsSystemOps::ReadFileData(m_path, &read, static_cast<std::uint32_t>(m_records.size()), true);
  if (got <= 0) return false;  // already reported
  if (static_cast<std::size_t>(got) != m_records.size()) {
    // A short file would leave the table half old, half new: keep the old one whole.
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kMsgTableFileShort), {m_path}), MB_OK | MB_ICONWARNING);
    return false;
  }
  m_records = std::move(read);
  return true;
}

}  // namespace qel
