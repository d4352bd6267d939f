#include "tools/qeltool/ToolProject.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "platform/FileOps.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {

CCombination* ToolProject::LoadCurrent(const std::string& path, std::string& error, bool forChange) {
  qel::QelGetDefaults().Load();
  if (!Load(path, error, forChange)) return nullptr;
  if (!Current()) error = path + ": a project without combination";
  return Current();
}

namespace {

bool SpliceWanted() {
  const char* setting = std::getenv("QEL_PROJECT_SPLICE");
  return !setting || std::string(setting) != "0";
}

}  // namespace

bool ToolProject::Load(const std::string& path, std::string& error, bool forChange) {
  plat::FileStatus st;
  if (!plat::GetFileStatus(path, st) || st.kind != plat::FileKind::File) {
    error = "no project file " + path;
    return false;
  }
  m_list.clear();
  m_splice.reset();
  bool read = false;
  std::vector<std::u16string> renumbered;
  if (auto splice = std::make_unique<CXmlSolutionSplice>(); forChange && SpliceWanted() && splice->Open(qel::Utf8ToUtf16(path)) &&
                                                            splice->Load(qel::Utf8ToUtf16(path), &m_list)) {
    read = true;
    m_damaged = splice->GetDamagedFiles();
    renumbered = splice->GetRenumberedLabels();
    m_splice = std::move(splice);
  } else {
    m_list.clear();
    CXmlSolutionRsc reader;
    read = reader.Load(qel::Utf8ToUtf16(path), &m_list);
    m_damaged = reader.GetDamagedFiles();
    renumbered = reader.GetRenumberedLabels();
  }
  // No failure, but the user should see it: the next save keeps the new numbers.
  for (const std::u16string& line : renumbered) std::fprintf(stderr, "qeltool: %s\n", qel::Utf16ToUtf8(line).c_str());
  if (!read) {
    error = path + ": not a project file that can be read";
    return false;
  }
  return true;
}

int FinishDamaged(const std::vector<std::u16string>& damaged, int code) {
  for (const std::u16string& line : damaged) std::fprintf(stderr, "qeltool: %s\n", qel::Utf16ToUtf8(line).c_str());
  return damaged.empty() ? code : kExitFailed;
}

bool ToolProject::Save(const std::string& path) const {
  std::vector<CCombination*> inFileOrder;
  for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) inFileOrder.push_back(it->get());
  if (m_splice) return m_splice->Save(qel::Utf8ToUtf16(path), inFileOrder);
  return CXmlSolutionRsc().Save(qel::Utf8ToUtf16(path), inFileOrder);
}

std::string KindName(ResourceKind kind) {
  switch (kind) {
    case kResourceDevice: return "device";
    case kResourceLabel: return "label";
    case kResourceLogo: return "logo";
    case kResourceFont: return "font";
    case kResourceCode: return "code";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%04X", kind);
      return text;
    }
  }
}

}  // namespace qeltool
