// qel on the real project document: a project made in the window, saved to disk and read
// back with its label; the command line's actions as a table; files dropped on the window.
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/DirectPrint.h"
#include "app/LabelDocument.h"
#include "app/LineCommand.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelWxApp.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::Shell;
using uitest::U8;
using uitest::WaitFor;

class ProjectShell : public Shell {
 protected:
  std::u16string File(const std::string& name) const { return Utf8ToUtf16(dir.file(name)); }
  // A Vy project "shop.qel" of two labels, the first with a text field, made in the
  // window and saved; also the first label as "a.lay" and as VyNet "shop@l1.txt".
  void MakeProjectOnDisk() {
    Start();
    wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
                    d->NameEdit()->SetValue("shop");
                    EXPECT_TRUE(d->Confirm());
                    return wxID_OK;
                  }));
    ASSERT_EQ(project().GetDeviceType(), kDeviceVy);
    Execute(cmd::kNewLabel);
    Execute(cmd::kNewLabel);
    ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2; }));
    CQelDoc* first = app().Documents().At(0);
    ChangeLabel(first);
    ASSERT_TRUE(first->GetLabel()->SaveFile(File("a.lay")));
    ASSERT_TRUE(SaveVyNetFile(*first->GetLabel(), File("shop@l1.txt"), false));
    qeltest::AnswerFileDialogs files;
    files.Choose(File("shop.qel"));
    Execute(cmd::kSaveProject);
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("shop.qel")));
    EXPECT_FALSE(project().IsModified());
  }
  int LabelCount() {
    ResourceList labels;
    return static_cast<int>(project().Doc().ListResources(labels, kResourceLabel, true));
  }
  bool Run(std::vector<std::u16string> args) {
    CLineCommand line;
    line.Parse(args);
    return app().ProcessCommandLine(line);
  }
};

TEST_F(ProjectShell, ProjectSavedInTheWindowOpensAgainWithItsLabel) {
  MakeProjectOnDisk();
  EXPECT_TRUE(WaitFor([&] { return frame().GetTitle() == U8("shop.qel - Qelstudio - 002-Etikett 2"); }));
  EXPECT_EQ(frame().Indicator(cmd::kIndicatorDevice), "Vy-Auszeichnermodus");
  Restart();
  EXPECT_EQ(LabelCount(), 0);
  EXPECT_TRUE(WaitFor([&] { return frame().Indicator(cmd::kIndicatorDevice).empty(); }));
  qeltest::AnswerFileDialogs files;
  files.Choose(File("shop.qel"));
  Execute(cmd::kOpenProject);
  EXPECT_TRUE(messages->empty()) << messages->text(0);
  ASSERT_EQ(LabelCount(), 2);
  EXPECT_EQ(StoredFields(32), 1);
  ASSERT_NE(app().OpenLabelResource(32), nullptr);
  CQelDoc* doc = app().Documents().At(0);
  EXPECT_EQ(doc->GetLabel()->GetFieldCount(true), 1);
  EXPECT_EQ(doc->GetTitle(), u"001-Etikett 1");
  EXPECT_EQ(frame().Tabs()->GetPageText(0), "001-Etikett 1");
  EXPECT_EQ(app().RecentFiles().Entries().front(), File("shop.qel"));
  // Changed and saved again: no dialog, the file on disk takes the change.
  ChangeLabel(doc);
  Execute(cmd::kSaveProject);
  EXPECT_EQ(files.requests().size(), 1u);
  Restart();
  ASSERT_TRUE(app().OpenDocumentFile(File("shop.qel")));
  EXPECT_EQ(StoredFields(32), 2);
}

TEST_F(ProjectShell, CommandLineActions) {
  MakeProjectOnDisk();
  std::filesystem::copy_file(dir.file("shop.qel"), dir.file("p.qel"));
  struct Printed {
    std::uint32_t number;
    std::u16string printer;
  };
  std::vector<Printed> printed;
  SetDirectPrint([&](CQelDoc& doc, const std::u16string& printer) {
    printed.push_back({doc.GetNumber(), printer});
    return true;
  });
  struct Case {
    std::vector<std::u16string> args;
    bool goesOn;        // the run goes on after the line
    int labels;         // label resources of the project afterwards
    int documents;      // label documents open afterwards
    const char16_t* printer;  // printed on, none when null
  };
  const std::u16string lay = File("a.lay"), vy = File("shop@l1.txt"), qel = File("p.qel");
  const Case cases[] = {
      {{qel}, true, 2, 0, nullptr},
      {{lay}, true, 1, 1, nullptr},
      // The VyNet file's shop project is found beside it, and takes the label.
      {{u"/IMPVY", vy}, true, 2, 1, nullptr},
      {{u"-IMPDATA", File("missing.txt"), u"-PRINT", u"P1", lay}, false, 1, 1, u"P1"},
      // The file before the printer's name is not opened: nothing to print.
      {{lay, u"/PRINT", u"P1"}, false, 0, 0, nullptr},
      {{u"-PROJECT", qel, u"-PRINT", u"P1"}, false, 2, 0, nullptr},
      {{u"-PRINT", u"P1", u"-PROJECT", qel}, false, 2, 0, nullptr},
      {{u"/nowhere/x.qel"}, false, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    Restart();
    printed.clear();
    const std::string what = Utf16ToUtf8(c.args.front()) + (c.args.size() > 1 ? " " + Utf16ToUtf8(c.args[1]) : "");
    EXPECT_EQ(Run(c.args), c.goesOn) << what;
    EXPECT_EQ(LabelCount(), c.labels) << what;
    EXPECT_EQ(app().Documents().Count(), c.documents) << what;
    if (c.printer) {
      ASSERT_EQ(printed.size(), 1u) << what;
      EXPECT_EQ(printed[0].printer, c.printer);
    } else {
      EXPECT_TRUE(printed.empty()) << what;
    }
  }
  // An import leaves the project unmodified; printing turns the label frame off.
  Restart();
  ASSERT_TRUE(Run({u"-IMPVY", vy, u"-ZQ"}));
  EXPECT_EQ(project().GetDeviceType(), 1);  // a Qo project for it
  EXPECT_FALSE(project().IsModified());
  // Without the printing code a print request says so and ends.
  SetDirectPrint(nullptr);
  Restart();
  messages->clear();
  EXPECT_FALSE(Run({u"-PRINT", u"P1", lay}));
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->text(0).find("Drucken ist nicht eingerichtet"), std::string::npos);
  EXPECT_FALSE(QelGetDefaults().ShowFrame);
  QelGetDefaults().ShowFrame = true;
}

TEST_F(ProjectShell, DroppedFilesOpenAsTheCommandLinesDo) {
  MakeProjectOnDisk();
  Restart();
  // The event owns the list.
  auto* files = new wxString[2]{wxString::FromUTF8(dir.file("a.lay")), wxString::FromUTF8(dir.file("a.lay"))};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
  // The second asks about its number in the replace dialog: "Ja" with "Automatisch ID
  // ändern" gives it a new one.
  wxString asked;
  std::function<void()> answer = [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* q = dynamic_cast<CDlgAskQuestion*>(w); q && q->IsModal()) {
        asked = q->GetQuestionText()->GetLabel();
        q->GetCheckBox(1)->SetValue(true);
        wxCommandEvent e(wxEVT_BUTTON, q->GetYesButton()->GetId());
        e.SetEventObject(q->GetYesButton());
        q->GetYesButton()->ProcessWindowEvent(e);
        return;
      }
    wxTheApp->CallAfter(answer);
  };
  wxTheApp->CallAfter(answer);
  frame().GetEventHandler()->ProcessEvent(drop);
  EXPECT_EQ(project().GetDeviceType(), kDeviceVy);
  EXPECT_EQ(LabelCount(), 2);
  EXPECT_EQ(app().Documents().Count(), 2);
  EXPECT_TRUE(messages->empty());
  EXPECT_EQ(asked.utf8_string(), "Etikett mit Nummer 1 existiert schon (Etikett 1), jetzt ersetzen?");
}

TEST_F(ProjectShell, PreviewShowsTheLabelFileAlone) {
  MakeProjectOnDisk();
  messages.reset();
  app().ShutDown();
  app().SetArguments({"/PREVIEW", dir.file("a.lay")});
  Start();
  app().SetArguments({});
  ASSERT_EQ(app().Documents().Count(), 1);
  EXPECT_EQ(app().Documents().At(0)->GetLabel()->GetFieldCount(true), 1);
  EXPECT_FALSE(project().IsModified());
  for (int id : {cmd::kPaneProject, cmd::kPaneProperties, cmd::kPaneLabels, cmd::kPaneTextEdit})
    EXPECT_FALSE(frame().IsPaneShown(id)) << id;
}

}  // namespace
