/*
 * Lets a CSolution run without windows: a test sets the host's answers, calls the project, then
 * reads the lists and counters the host kept. The fixture installs its codec for the length of a
 * test, so text built by LayoutXml comes back through NameCodec::Load as a label with that name
 * and number. Solutions hold bare pointers to the fixture's host and clipboard, so a solution must
 * not outlive them.
 */
#pragma once
// The project tests' fixture: a host that records what the project asks of the windows and
// answers from a list, a label XML codec that keeps only name and number, and a project of one
// Vy combination.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Solution.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace solutiontest {

using qel::U16;

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name goes in unescaped, so a double quote in it would end the attribute early when NameCodec
// reads the text back.
inline std::u16string LayoutXml(const std::u16string& name, int32_t id) {
  return u"<LAYOUT NAME=\"" + name + u"\" ID=\"" + U16(std::to_string(id)) + u"\"/>";
}

// A label's name and number: the label model's XML in small.
class NameCodec : public CLabelXmlCodec {
 public:
  std::unique_ptr<qel::CLabel> Load(DeviceType type, CResourceOwner* owner, const std::u16string& xml) override {
    const std::string text = qel::Utf16ToUtf8(xml);
    const size_t name = text.find("NAME=\""), id = text.find("ID=\"");
    if (text.rfind("<LAYOUT", 0) != 0 || name == std::string::npos || id == std::string::npos) return nullptr;
    auto* env = dynamic_cast<CCombination*>(owner);
    if (!env) return nullptr;
    auto label = std::make_unique<qel::CLabel>(type, env);
    qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
    // Cuts out the text between the quotes: in <LAYOUT NAME="Neu" ID="5"/> NAME starts at 8 and
    // its closing quote is at 17, so the text starts at 14 and has 17 - 8 - 6 = 3 characters.
    attrs.NAME = U16(text.substr(name + 6, text.find('"', name + 6) - name - 6));
    // std::stoi stops at the closing quote, so the end of the number needs no search.
    attrs.ID = std::stoi(text.substr(id + 4));
    label->ApplyLayoutAttrs(attrs);
    // The label was built with the combination as its owner; taking it out again leaves the
    // returned unique_ptr as the one owner.
    env->RemoveChild(label.get());
    return label;
  }
  bool GetXml(const qel::CLabel& label, std::u16string& xml) override {
    xml = LayoutXml(label.GetLayoutAttrs().NAME, label.GetLayoutAttrs().ID);
    return true;
  }
};

class RecordingHost : public CSolutionHost {
 public:
  bool AskYesNo(const std::u16string& text) override {
    questions.push_back(qel::Utf16ToUtf8(text));
    return yesNo;
  }
  bool ShowModeHint(const std::u16string& text) override {
    hints.push_back(qel::Utf16ToUtf8(text));
    return hintOff;
  }
  void OpenLabelResource(CHalvornLabel* label) override { opened.push_back(label); }
  bool IsPreviewMode() const override { return preview; }
  // A cancelled dialog counts as asked too, and an empty choice stands for cancelling.
  bool BrowseFolder(std::u16string& folder) override {
    ++browsed;
    if (chosen.empty()) return false;
    folder = chosen;
    return true;
  }
  void UpdateProjectTree() override { ++trees; }
  bool SaveAllLabels() override { return labelsSave; }
  bool AnyLabelModified() const override { return labelModified; }
  std::u16string OpenLabelXml(int32_t number) override { return number == openNumber ? openXml : u""; }
  void CloseLabel(int32_t number) override { closed.push_back(number); }
  // Answers are used up from the front. A question beyond the last answer counts as cancelled, so
  // a test that forgot one sees the import stop or ignore the item.
  int AskReplace(const std::u16string& text) override {
    questions.push_back(qel::Utf16ToUtf8(text));
    if (answers.empty()) return kReplaceCancelled;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<int> answers;
  std::vector<std::string> questions;
  int trees = 0;
  bool labelsSave = true, labelModified = false;
  int32_t openNumber = -1;
  std::u16string openXml;
  std::vector<int32_t> closed;
  bool yesNo = true, hintOff = false, preview = false;
  std::vector<std::string> hints;
  std::vector<CHalvornLabel*> opened;
  int browsed = 0;
  std::u16string chosen;
};

// The combination is the owner just while the label number is set, then AddResource gets a label
// without one. The layout carries GetNumber, which need not equal index. The returned pointer is
// borrowed from the combination.
inline CHalvornLabel* AddLabel(CCombination& c, int32_t index, const std::u16string& name) {
  auto* label = new CHalvornLabel;
  label->SetOwner(&c);
  label->SetLabelNumber(index);
  label->SetOwner(nullptr);
  label->SetName(name);
  label->SetLayoutXml(LayoutXml(name, label->GetNumber()));
  EXPECT_TRUE(c.AddResource(label, nullptr));
  return label;
}

class SolutionTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLabelXmlCodec(&codec); }
  // The installed codec is a member of this fixture, so the global pointer must be cleared before
  // the fixture is destroyed.
  void TearDown() override { SetLabelXmlCodec(nullptr); }
  std::string Path(const std::string& name) const { return dir.file(name); }
  // A project of one Vy combination on the recording host, with a clipboard of its own.
  CCombination& NewVyProject(CSolution& solution) {
    solution.SetHost(&host);
    solution.SetClipboard(&clipboard);
    solution.AddCombination(std::make_unique<CCombination>(u"", u"v", kDeviceVy));
    return *solution.GetCombination();
  }

  RecordingHost host;
  CMemoryClipboard clipboard;
  NameCodec codec;
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

}  // namespace solutiontest
