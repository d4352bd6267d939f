#pragma once
// What the project subcommands share: a project file read whole into its combinations and
// written back in the file's order.
#include <memory>
#include <string>
#include <vector>

#include "label/Label.h"
#include "project/Combination.h"
#include "project/Solution.h"
#include "project/file/ProjectSplice.h"
#include "project/file/XmlSolutionRsc.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

// code, or kExitFailed after one line per damaged file on standard error.
int FinishDamaged(const std::vector<std::u16string>& damaged, int code);

// The reading of a project file and the save that goes with it. For a change of a few
// resources (cut) the labels' layouts and the embedded files stay in the stored text until
// the save (unless QEL_PROJECT_SPLICE=0 or the file is one the cut leaves whole); the save
// then writes what a whole reading would.
class ProjectReading {
 public:
  // The combinations read put at the front of list, as a load gives them; false when the
  // file does not read.
  bool Load(const std::u16string& path, CombinationList* list, bool cut);
  bool Save(const std::u16string& path, const std::vector<CCombination*>& list) const;
  const std::vector<std::u16string>& Damaged() const { return m_damaged; }
  const std::vector<std::u16string>& Renumbered() const { return m_renumbered; }

 private:
  std::unique_ptr<CXmlSolutionSplice> m_splice;  // the reader, when it kept the stored text
  std::vector<std::u16string> m_damaged, m_renumbered;
};

// The project as the designer holds it, read by the cut when cut is set: for a command that
// changes a few resources and reads no stored layout of a label it leaves alone.
class ToolSolution : public CSolution {
 public:
  explicit ToolSolution(bool cut) : m_cut(cut) {}

 protected:
  std::unique_ptr<CXmlSolution> CreateFileHandler() const override;

 private:
  bool m_cut;
  mutable ProjectReading m_reading;
};

class ToolProject {
 public:
  // False with the reason when the file is missing or does not read; forChange reads it by
  // the cut (ProjectReading).
  bool Load(const std::string& path, std::string& error, bool forChange = false);
  // Load with the defaults read, and the combination to work on; none with the reason when
  // the file does not read or holds no combination.
  CCombination* LoadCurrent(const std::string& path, std::string& error, bool forChange = false);
  // In the order of the file read (or made).
  bool Save(const std::string& path) const;
  // The combination the project works on: the last of the file.
  CCombination* Current() const { return m_list.empty() ? nullptr : m_list.front().get(); }
  const CombinationList& Combinations() const { return m_list; }
  void Add(std::unique_ptr<CCombination> combination) { m_list.insert(m_list.begin(), std::move(combination)); }
  // The end of a subcommand that read the project: code, or kExitFailed with every damaged
  // embedded file of the project named on standard error.
  int Finish(int code) const { return FinishDamaged(m_reading.Damaged(), code); }

 private:
  CombinationList m_list;  // the reverse of the file, as a load gives it
  ProjectReading m_reading;
};

// The label as a new label resource of the combination, under its own number when that is
// free, else the next free one; the reason when it is refused.
std::string AddLabelResource(CCombination& c, qel::CLabel& label, const std::string& file);

// "label", "device", "logo", "font", "code" or the kind in hexadecimal.
std::string KindName(ResourceKind kind);

}  // namespace qeltool

namespace qeltool {

// The name ends in ".qel", in any letter case.
bool IsProjectFile(const std::string& path);
// qeltool render PROJECT.qel LABEL-NUMBER OUT.pbm: the label of that number of the current
// combination, drawn by the engine on the combination's rebuilt folder.
int RenderProjectLabel(const std::string& project, const std::string& number, const std::string& out);
// The label resource of that number, loaded into a label with its engine side on the
// combination's rebuilt folder; none with the reason when it fails (loadMessages: what the
// project's load said, which names why a combination has no working folder).
std::unique_ptr<qel::CLabel> LoadProjectLabel(CCombination& c, std::int32_t number, const std::string& path,
                                              const CollectMessages& loadMessages, std::string& error);

}  // namespace qeltool
