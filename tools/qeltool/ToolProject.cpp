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

bool ProjectReading::Load(const std::u16string& path, CombinationList* list, bool cut) {
  m_splice.reset();
  if (auto splice = std::make_unique<CXmlSolutionSplice>(); cut && SpliceWanted() && splice->Open(path) &&
                                                            splice->Load(path, list)) {
    m_damaged = splice->GetDamagedFiles();
    m_renumbered = splice->GetRenumberedLabels();
    m_splice = std::move(splice);
    return true;
  }
  // The cut adds nothing when it fails.
  CXmlSolutionRsc reader;
  const bool read = reader.Load(path, list);
  m_damaged = reader.GetDamagedFiles();
  m_renumbered = reader.GetRenumberedLabels();
  return read;
}

bool ProjectReading::Save(const std::u16string& path, const std::vector<CCombination*>& list) const {
  if (m_splice) return m_splice->Save(path, list);
  return CXmlSolutionRsc().Save(path, list);
}

namespace {

// CSolution's reader and writer, made anew for each load and save, on the one reading.
class ReadingHandler : public CXmlSolution {
 public:
  ReadingHandler(ProjectReading& reading, bool cut) : m_reading(reading), m_cut(cut) {}
  bool Load(const std::u16string& path, CombinationList* list) override {
    const bool read = m_reading.Load(path, list, m_cut);
    m_damaged = m_reading.Damaged();
    m_renumbered = m_reading.Renumbered();
    return read;
  }
  bool Save(const std::u16string& path, const std::vector<CCombination*>& list) override {
    return m_reading.Save(path, list);
  }

 private:
  ProjectReading& m_reading;
  bool m_cut;
};

}  // namespace

std::unique_ptr<CXmlSolution> ToolSolution::CreateFileHandler() const {
  // A scan on load examines every label from its stored layout, which the cut leaves out.
  return std::make_unique<ReadingHandler>(m_reading, m_cut && !qel::QelGetDefaults().ScanOnLoad);
}

bool ToolProject::Load(const std::string& path, std::string& error, bool forChange) {
  plat::FileStatus st;
  if (!plat::GetFileStatus(path, st) || st.kind != plat::FileKind::File) {
    error = "no project file " + path;
    return false;
  }
  m_list.clear();
  const bool read = m_reading.Load(qel::Utf8ToUtf16(path), &m_list, forChange);
  // No failure, but the user should see it: the next save keeps the new numbers.
  for (const std::u16string& line : m_reading.Renumbered())
    std::fprintf(stderr, "qeltool: %s\n", qel::Utf16ToUtf8(line).c_str());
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
  return m_reading.Save(qel::Utf8ToUtf16(path), inFileOrder);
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
