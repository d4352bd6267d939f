// qel on the real project document: a project made in the window, saved to disk and read
// back with its label; the command line's actions as a table; files dropped on the window.
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/propgrid/propgrid.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FontDialogAnswer.h"
#include "ShellFixture.h"
#include "app/ui/QelViewPrint.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/DirectPrint.h"
#include "app/LabelDocument.h"
#include "app/LineCommand.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgVarView.h"
#include "app/ui/DlgRscImportFromProject.h"
#include "app/ui/LabelDialogs.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/SolutionViewPane.h"
#include "app/PropertyGroup.h"
#include "app/SolutionPane.h"
#include "devres/resources/HalvornLabel.h"
#include "exchange/ui/DlgRscImportFrom.h"
#include "label/LayoutField.h"
#include "label/ui/DlgLabelOptions.h"
#include "label/ui/FieldDialogs.h"
#include "devres/ui/DlgCodestructure.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "devres/ui/DlgFontConvert.h"
#include "devres/ui/DlgLogoConvert.h"
#include "exchange/ui/DlgDeviceOptionsVy.h"
#include "app/ui/QelView.h"
#include "app/ui/QelWxApp.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/TextConv.h"
#include "label/CommandList.h"
#include "label/Label.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::Shell;
using uitest::U8;
using uitest::WaitFor;

// Fixture for tests that need a project on disk. Names given to it lie in the test's own folder,
// and a test restarts the shell to go from the project still open after saving to an empty one.
class ProjectShell : public Shell {
 protected:
  std::u16string File(const std::string& name) const { return Utf8ToUtf16(dir.file(name)); }
  // A Vy project "shop.qel" of two labels, the first with a text field, made in the
  // window and saved; also the first label as "a.lay" and as VyNet "shop@l1.txt".
  void MakeProjectOnDisk() {
    // Starts the shell itself, so a test calls this first and not Start() as well. The project is
    // still open when it returns. An ASSERT that fails in here ends this helper but not the test
    // that called it.
    Start();
    wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
                    d->NameEdit()->SetValue("shop");
                    EXPECT_TRUE(d->Confirm());
                    return wxID_OK;
                  }));
    ASSERT_EQ(project().GetDeviceType(), kDeviceVy);
    Execute(cmd::kNewLabel);
    Execute(cmd::kNewLabel);
    // Waited for, since the code below takes the document at index 0 as the first label and needs
    // both to be there.
    ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2; }));
    CQelDoc* first = app().Documents().At(0);
    // Must come before the two SaveFile calls: "a.lay", the VyNet file and the saved project are
    // all to hold the one field that later tests count.
    ChangeLabel(first);
    ASSERT_TRUE(first->GetLabel()->SaveFile(File("a.lay")));
    ASSERT_TRUE(SaveVyNetFile(*first->GetLabel(), File("shop@l1.txt"), false));
    qeltest::AnswerFileDialogs files;
    // The answer is set before the command, because a project never saved asks for its file while
    // the command runs.
    files.Choose(File("shop.qel"));
    Execute(cmd::kSaveProject);
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("shop.qel")));
    EXPECT_FALSE(project().IsModified());
  }
  // Counts the label resources in the project, not the open documents: a project just opened from
  // disk has 2 here while no label window is open. The list filled on the way is not needed.
  int LabelCount() {
    ResourceList labels;
    return static_cast<int>(project().Doc().ListResources(labels, kResourceLabel, true));
  }
  // Parses the arguments as a start of the program would and runs them in the shell already open.
  // The result is true when the run goes on after the line and false when the program is to end.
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
  // The empty project and the empty device indicator checked next prove that what is found later
  // comes from the file and not from memory.
  Restart();
  EXPECT_EQ(LabelCount(), 0);
  EXPECT_TRUE(WaitFor([&] { return frame().Indicator(cmd::kIndicatorDevice).empty(); }));
  qeltest::AnswerFileDialogs files;
  files.Choose(File("shop.qel"));
  Execute(cmd::kOpenProject);
  EXPECT_TRUE(messages->empty()) << messages->text(0);
  ASSERT_EQ(LabelCount(), 2);
  // Resource 32 is the first label, the one whose document is titled "001-Etikett 1" below. Its
  // one field is read from the project before any document is open.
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
  // The one request is the opening above. A second would mean that saving asked for a name
  // although the project already has its file.
  EXPECT_EQ(files.requests().size(), 1u);
  Restart();
  ASSERT_TRUE(app().OpenDocumentFile(File("shop.qel")));
  // One field from MakeProjectOnDisk and one from the second ChangeLabel, read after another
  // restart and so from the file on disk.
  EXPECT_EQ(StoredFields(32), 2);
}

TEST_F(ProjectShell, CommandLineActions) {
  MakeProjectOnDisk();
  // The cases open this copy under another name, while "shop.qel" stays beside the VyNet file,
  // which finds its project there.
  std::filesystem::copy_file(dir.file("shop.qel"), dir.file("p.qel"));
  struct Printed {
    std::uint32_t number;
    std::u16string printer;
  };
  std::vector<Printed> printed;
  // Takes the place of the real printing: it notes the document's number and the printer and
  // reports success, so no job reaches a print server.
  SetDirectPrint([&](CQelDoc& doc, const std::u16string& printer) {
    printed.push_back({doc.GetNumber(), printer});
    return true;
  });
  // One command line and the state it must leave. In the row with the missing import file the
  // failed import does not stop the line: "a.lay" after the printer's name is opened, giving one
  // label and one document, it is printed on P1, and the run ends.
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
    // Every row starts from an empty project, as labels and documents left by the row before would
    // be counted in this one.
    Restart();
    printed.clear();
    // Names the failing row by its first two arguments, since several rows begin with the same
    // option.
    const std::string what = Utf16ToUtf8(c.args.front()) + (c.args.size() > 1 ? " " + Utf16ToUtf8(c.args[1]) : "");
    EXPECT_EQ(Run(c.args), c.goesOn) << what;
    EXPECT_EQ(LabelCount(), c.labels) << what;
    EXPECT_EQ(app().Documents().Count(), c.documents) << what;
    if (c.printer) {
      // Must stop here when nothing was printed, because the next line reads the first entry.
      ASSERT_EQ(printed.size(), 1u) << what;
      EXPECT_EQ(printed[0].printer, c.printer);
    } else {
      EXPECT_TRUE(printed.empty()) << what;
    }
  }
  // An import leaves the project unmodified; printing turns the label frame off.
  Restart();
  // The same import as in the table, with one option more. There the shop project was taken; here
  // the project's device type differs.
  ASSERT_TRUE(Run({u"-IMPVY", vy, u"-ZQ"}));
  EXPECT_EQ(project().GetDeviceType(), 1);  // a Qo project for it
  EXPECT_FALSE(project().IsModified());
  // Without the printing code a print request says so and ends.
  SetDirectPrint(nullptr);
  Restart();
  // Cleared after the restart, so that the count below covers the messages of this run alone.
  messages->clear();
  EXPECT_FALSE(Run({u"-PRINT", u"P1", lay}));
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->text(0).find("Drucken ist nicht eingerichtet"), std::string::npos);
  EXPECT_FALSE(QelGetDefaults().ShowFrame);
  // A default of the whole process that the print runs turned off and a restart does not bring
  // back. Left off, it would carry over into the tests that follow.
  QelGetDefaults().ShowFrame = true;
  // The later tests run with the printing the program has.
  InstallDirectPrinting();
}

TEST_F(ProjectShell, DroppedFilesOpenAsTheCommandLinesDo) {
  MakeProjectOnDisk();
  // The same file twice on purpose: the first drop gives the empty project its label number 1, and
  // the second then meets that number as taken.
  Restart();
  // The event owns the list.
  auto* files = new wxString[2]{wxString::FromUTF8(dir.file("a.lay")), wxString::FromUTF8(dir.file("a.lay"))};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
  // The second asks about its number in the replace dialog: "Ja" with "Automatisch ID
  // ändern" gives it a new one.
  wxString asked;
  // The question is modal and runs inside the ProcessEvent call below, so nothing after that call
  // could answer it. This function is queued beforehand, looks for the dialog from within the
  // event loop and queues itself again until it has found it.
  std::function<void()> answer = [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* q = dynamic_cast<CDlgAskQuestion*>(w); q && q->IsModal()) {
        asked = q->GetQuestionText()->GetLabel();
        // The box has to be ticked before the button is pressed, because pressing "Ja" ends the
        // question with the boxes as they stand.
        q->GetCheckBox(1)->SetValue(true);
        wxCommandEvent e(wxEVT_BUTTON, q->GetYesButton()->GetId());
        e.SetEventObject(q->GetYesButton());
        q->GetYesButton()->ProcessWindowEvent(e);
        // Returning without queuing itself again ends the search once the question is answered.
        return;
      }
    wxTheApp->CallAfter(answer);
  };
  wxTheApp->CallAfter(answer);
  // Comes back when both files are dealt with, the question included, so the checks below need no
  // waiting.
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
  // "/PREVIEW" is read from the program's arguments at its start, so the shell is taken down by
  // hand and started again with them, where Restart() would give the ordinary window.
  app().ShutDown();
  app().SetArguments({"/PREVIEW", dir.file("a.lay")});
  Start();
  // Taken away again at once, so that a later start in the same process is not a preview too.
  app().SetArguments({});
  ASSERT_EQ(app().Documents().Count(), 1);
  EXPECT_EQ(app().Documents().At(0)->GetLabel()->GetFieldCount(true), 1);
  EXPECT_FALSE(project().IsModified());
  for (int id : {cmd::kPaneProject, cmd::kPaneProperties, cmd::kPaneLabels, cmd::kPaneTextEdit})
    EXPECT_FALSE(frame().IsPaneShown(id)) << id;
}

// The store software's preview window takes the label's size: its width and height in dots,
// its layout position and the view's margin on both sides, and room for the frame and the
// bar. A label larger than the desktop gets a window that fits the desktop with the label's
// proportions, and the view zooms the label into it.
TEST_F(ProjectShell, PreviewWindowTakesTheLabelsSize) {
  // Sizes are in micrometres, at 8 dots a millimetre. For "plain.lay" 80000 gives 640 dots, and
  // 640 + 96 + 2 = 738 wide; 60000 gives 480, and 480 + 96 + 42 = 618 high. In "moved.lay" the
  // position of 80 and 40 dots counts on both sides, so the window grows by 160 and 80 to 898 x
  // 698.
  struct Case {
    const char* file;
    MicrometreCoord width, height, posX, posY;
    wxSize window;  // wxDefaultSize: scaled to the desktop
  } cases[] = {
      {"plain.lay", 80000, 60000, 0, 0, wxSize(738, 618)},
      {"moved.lay", 80000, 60000, 10000, 5000, wxSize(898, 698)},
      {"large.lay", 200000, 150000, 0, 0, wxDefaultSize},
  };
  Start();
  app().NewProject(kDeviceVy);
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return app().Documents().Count() == 1; }));
  // One label is given each size in turn and saved under another name, so the three files differ
  // in their layout alone.
  CLabel* made = app().Documents().At(0)->GetLabel();
  for (const Case& c : cases) {
    CLayoutAttrs a = made->GetLayoutAttrs();
    a.SIZE_X = c.width;
    a.SIZE_Y = c.height;
    // The label's own area is what the position leaves of the whole size: in "moved.lay" 80000 -
    // 10000 = 70000 wide and 60000 - 5000 = 55000 high.
    a.LABEL_X = c.width - c.posX;
    a.LABEL_Y = c.height - c.posY;
    a.POS_X = c.posX;
    a.POS_Y = c.posY;
    // Setting the attributes only enters a command; RedoCommands() carries it out. The two checks
    // after it make sure the new values are in force before the file is written, as the window
    // sizes below depend on them.
    ASSERT_TRUE(made->SetLayoutAttrs(NewCommandGroup(), a));
    made->RedoCommands();
    ASSERT_EQ(made->GetLayoutAttrs().SIZE_X, c.width) << c.file;
    ASSERT_EQ(made->GetLayoutAttrs().POS_X, c.posX) << c.file;
    ASSERT_TRUE(made->SaveFile(File(c.file)));
  }
  // Both marks are cleared so that shutting down finds nothing unsaved to ask about.
  app().GetSolutionDoc()->SetModified(false);
  app().Documents().At(0)->SetModified(false);
  const wxRect desk = wxGetClientDisplayRect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    messages.reset();
    app().ShutDown();
    app().SetArguments({"/PREVIEW", dir.file(c.file)});
    Start();
    app().SetArguments({});
    ASSERT_EQ(app().Documents().Count(), 1);
    CQelView* view = frame().ActiveChild() ? frame().ActiveChild()->GetView() : nullptr;
    ASSERT_NE(view, nullptr);
    // The default size serves as a mark for the label that does not fit, whose window depends on
    // the desktop of the machine and so has no fixed numbers.
    if (c.window != wxDefaultSize) {
      EXPECT_EQ(frame().GetSize(), c.window);
      EXPECT_EQ(view->GetZoom(), 100) << "a label that fits keeps its dots";
      continue;
    }
    // 1600 x 1200 dots and their margins: the width decides on a 1280 x 1024 desktop.
    const wxSize size = frame().GetSize();
    // The proportions are those of the window at full size: 1698 x 1338, about 1.27. A 1280 x 1024
    // desktop has 1.25, which is less, so there the width runs out first.
    EXPECT_LE(size.x, desk.width);
    EXPECT_LE(size.y, desk.height);
    EXPECT_NEAR(static_cast<double>(size.x) / size.y, (1600.0 + 96 + 2) / (1200 + 96 + 42), 0.01);
    // Zoomed to the window: the whole label and its margin in the view, nothing to scroll.
    EXPECT_TRUE(WaitFor([&] { return view->GetZoom() < 100; })) << view->GetZoom();
    // The view has nothing to scroll when its virtual size is no larger than its client area in
    // both directions. Waited for, because the sizes may still change after the zoom has.
    EXPECT_TRUE(WaitFor([&] {
      const wxSize virt = view->GetVirtualSize(), client = view->GetClientSize();
      return virt.x <= client.x && virt.y <= client.y;
    })) << view->GetVirtualSize().x << "x" << view->GetVirtualSize().y << " in " << view->GetClientSize().x << "x"
        << view->GetClientSize().y;
  }
}

}  // namespace

namespace {

// Every command that changes a saved project or one of its labels leaves it marked
// modified, with "Projekt speichern" enabled and a question on closing; saved, the file
// holds the change and gives it back when opened again.
class ProjectChanges : public ProjectShell {
 protected:
  // A project of the type with one label holding a selected text field, saved as
  // "proj/p.qel".
  void SavedProject(DeviceType type, bool first) {
    // The caller says whether the shell is still to be started; from the second round on a running
    // one is restarted, which also empties the project.
    if (first) Start();
    else Restart();
    app().NewProject(type);
    Execute(cmd::kNewLabel);
    ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 1; }));
    // A Ry project is saved with its label as it was made, since the one change tried on it works
    // on its variables and not on fields.
    if (type != kDeviceRy) {
      CLabel* label = Doc()->GetLabel();
      // The order matters: the text is field 0 and the rectangle field 1 for the table below.
      // Running the commands after each field keeps the creations apart, so that an undo has a
      // single creation to take back.
      ASSERT_TRUE(label->CreateField(904, Rect{2000, 2000, 30000, 9000}));
      label->RedoCommands();
      ASSERT_TRUE(label->CreateField(902, Rect{12500, 12500, 22500, 20000}));
      label->RedoCommands();
      // A barcode wider than it draws: fitting the fields has something to do.
      if (type == kDeviceVy) {
        ASSERT_TRUE(label->CreateField(31, Rect{2000, 22000, 58000, 38000}));
        label->RedoCommands();
      }
      // Comes last, so that the selection takes in every field made above. The layout commands of
      // the table work on what is selected.
      label->SelectAll(true);
    }
    // A folder of the project's own, so that a test can lock it or move it away without touching
    // the rest of the test's files.
    std::filesystem::create_directories(dir.file("proj"));
    qeltest::AnswerFileDialogs files;
    files.Choose(Utf8ToUtf16(ProjectFile()));
    Execute(cmd::kSaveProject);
    // Neither the project nor a document may be marked now, or a mark found after the change would
    // prove nothing.
    ASSERT_FALSE(project().IsModified());
    ASSERT_FALSE(app().Documents().AnyModified());
    // The file's bytes before the change, against which ExpectChangeKept is later given the file
    // to compare.
    ASSERT_TRUE(plat::ReadWholeFile(ProjectFile(), before));
  }
  std::string ProjectFile() const { return dir.file("proj/p.qel"); }
  CQelDoc* Doc() { return app().Documents().At(0); }
  CQelView* View() { return frame().ChildOf(Doc())->GetView(); }
  ::CHalvornLabel* LabelResource() {
    // Looked up again at every call rather than kept, so that callers waiting for a change see the
    // label now in the project. Null when the project has none; the cast rests on the list being
    // asked for labels alone.
    ResourceList labels;
    project().Doc().ListResources(labels, kResourceLabel, false);
    return labels.empty() ? nullptr : static_cast<::CHalvornLabel*>(labels.front());
  }
  // The label selected in the project pane, which is the active pane then.
  void ShowLabelInPane() {
    ASSERT_NE(LabelResource(), nullptr);
    frame().UpdateProjectTree(LabelResource());
    frame().ActivateProjectPane();
    // The pane's commands go by the tree's selection, so nothing may be sent to the pane before
    // this label is the selected one.
    ASSERT_TRUE(WaitFor([&] { return frame().GetSolutionPane()->Tree().GetSelectedResource() == LabelResource(); }));
  }
  // A project-pane command, enabled, carried out.
  void Pane(int id) {
    // OnCmdMsg with a CommandUi only asks for the command's state; with null it carries the
    // command out. A disabled command therefore fails here instead of passing unnoticed as one
    // that did nothing.
    CommandUi update;
    ASSERT_TRUE(frame().GetSolutionPane()->OnCmdMsg(id, &update)) << id;
    ASSERT_TRUE(update.enabled) << id;
    ASSERT_TRUE(frame().GetSolutionPane()->OnCmdMsg(id, nullptr)) << id;
  }
  // The question about a label number the project has: "Ja" with "Automatisch ID ändern"
  // gives the label a new one.
  static void AnswerNewNumber() {
    // Only lays the answer ready and returns. It must be called before the step that raises the
    // question, as that step does not come back until the question is answered.
    uitest::WhenShown<CDlgAskQuestion>([](CDlgAskQuestion& q) {
      q.GetCheckBox(1)->SetValue(true);
      wxCommandEvent e(wxEVT_BUTTON, q.GetYesButton()->GetId());
      e.SetEventObject(q.GetYesButton());
      q.GetYesButton()->ProcessWindowEvent(e);
    });
  }
  // A picture for the decorative label.
  std::string Picture() {
    wxImage image(40, 20);
    image.SetRGB(wxRect(0, 0, 40, 20), 200, 200, 200);
    const std::string path = dir.file("schmuck.png");
    // EXPECT and not ASSERT, because a function that returns a value cannot be left by ASSERT.
    EXPECT_TRUE(uitest::SavePng(image, path));
    return path;
  }
  std::string before;
};

// One row of the table: the action runs on a project freshly saved by SavedProject and has to
// leave it changed.
struct Change {
  const char* what;
  DeviceType type;
  std::function<void()> act;
};

TEST_F(ProjectChanges, EveryChangingCommandMarksTheProjectAndIsKept) {
  // Makes the action for a command of the label view: first the state is asked for and must be
  // enabled, then the command is carried out. The id is held by value, as the action runs long
  // after this call has returned.
  auto view = [this](int id) -> std::function<void()> {
    return [this, id] {
      CommandUi update;
      ASSERT_TRUE(View()->OnCmdMsg(id, &update)) << id;
      ASSERT_TRUE(update.enabled) << id;
      ASSERT_TRUE(View()->OnCmdMsg(id, nullptr)) << id;
    };
  };
  // The command with one field alone selected: the text (0) or the rectangle (1).
  auto alone = [this, view](int field, int id) -> std::function<void()> {
    return [this, view, field, id] {
      CLabel* label = Doc()->GetLabel();
      // The field is looked up when the action runs, not when the table is built: the label does
      // not exist until SavedProject has made it.
      label->SelectOnly(label->GetFieldAt(field));
      view(id)();
    };
  };
  const Change changes[] = {
      {"new label", kDeviceVy, [this] { Execute(cmd::kNewLabel); }},
      {"rotate the label", kDeviceVy, view(32772)},
      {"rotate the text", kDeviceVy, alone(0, 32771)},
      {"fit the fields", kDeviceVy, view(32776)},
      {"text to the front", kDeviceVy, alone(0, 32838)},
      {"delete the fields", kDeviceVy, view(cmd::kEditClear)},
      {"undo a saved change", kDeviceVy,
       [this] {
         // Undone after the save, the label differs from the saved one again.
         CommandUi update;
         ASSERT_TRUE(View()->OnCmdMsg(cmd::kEditUndo, &update));
         ASSERT_TRUE(update.enabled);
         ASSERT_TRUE(View()->OnCmdMsg(cmd::kEditUndo, nullptr));
       }},
      {"delete a label from the project", kDeviceVy,
       [this] {
         ResourceList labels;
         project().Doc().ListResources(labels, kResourceLabel, false);
         // The answer is queued first, because DeleteItems asks before it deletes.
         messages->Answer(IDYES);
         ASSERT_TRUE(project().Doc().DeleteItems(labels, nullptr));
       }},
      {"align the fields left", kDeviceVy, view(32778)},
      {"text to the right", kDeviceVy, alone(0, 32770)},
      // Values other than those in force: choosing the one in force changes nothing.
      {"frame of the rectangle", kDeviceVy, alone(1, 32822)},
      {"fill of the rectangle", kDeviceVy, alone(1, 32817)},
      {"pattern of the rectangle", kDeviceVy, alone(1, 32845)},
      {"cut the fields", kDeviceVy, view(cmd::kEditCut)},
      {"paste copied fields", kDeviceVy,
       [view] {
         // Both work on the fields SavedProject left selected, so the label ends with their copies
         // added.
         view(cmd::kEditCopy)();
         view(cmd::kEditPaste)();
       }},
      {"redo after a save", kDeviceVy,
       [this, view] {
         // Undone and saved, the redo changes the label again.
         view(cmd::kEditUndo)();
         Execute(cmd::kSaveProject);
         ASSERT_FALSE(project().IsModified() || app().Documents().AnyModified());
         // The save in between wrote a file with the field undone. The comparison has to start
         // from that file, not from the one SavedProject wrote.
         ASSERT_TRUE(plat::ReadWholeFile(ProjectFile(), before));
         view(cmd::kEditRedo)();
       }},
      {"store the label in the project", kDeviceVy,
       [this] {
         ChangeLabel(Doc());
         ASSERT_TRUE(Update(cmd::kUpdateLabelInProject).enabled);
         Execute(cmd::kUpdateLabelInProject);
         // Storing moves the change on: the document is clean again, and it is the project that
         // now differs from its file.
         EXPECT_FALSE(Doc()->IsModified());
       }},
      {"close a changed label, stored", kDeviceVy,
       [this] {
         ChangeLabel(Doc());
         // Answers the question whether to keep the change. The document is then gone, so the
         // change can only be found in the project.
         messages->Answer(IDYES);
         Execute(cmd::kCloseLabel);
         EXPECT_EQ(app().Documents().Count(), 0);
       }},
      {"new device", kDeviceVy,
       [this] {
         wxTEST_DIALOG(Execute(cmd::kNewDevice), Expect<CDlgDeviceOptionsVy>([](CDlgDeviceOptionsVy* d) {
                         d->Confirm();
                         return wxID_OK;
                       }));
       }},
      {"new logo", kDeviceVy,
       [this] {
         wxImage image(48, 24);
         image.SetRGB(wxRect(0, 0, 48, 24), 255, 255, 255);
         image.SetRGB(wxRect(4, 4, 20, 10), 0, 0, 0);
         ASSERT_TRUE(uitest::SavePng(image, dir.file("bild.png")));
         qeltest::AnswerFileDialogs files;
         // Laid ready before the dialog opens, since OnLoadPicture asks for the picture's file
         // from within it.
         files.Choose(Utf8ToUtf16(dir.file("bild.png")));
         wxTEST_DIALOG(Execute(cmd::kNewLogo), Expect<CDlgLogoConvert>([](CDlgLogoConvert* d) {
                         d->OnLoadPicture();
                         d->Confirm();
                         return wxID_OK;
                       }));
       }},
      {"new font", kDeviceVy,
       [this] {
         wxTEST_DIALOG(Execute(cmd::kNewFont), Expect<CDlgFontConvert>(uitest::ConvertDejaVuSans));
       }},
      {"new code structure", kDeviceVy,
       [this] {
         // Two dialogs, one inside the other: NewStructure() opens the second, which is answered
         // by the second expectation before AppendLine() adds a line to the structure just named.
         wxTEST_DIALOG(Execute(cmd::kNewCodeStructure),
                       Expect<CDlgCodestructure>([](CDlgCodestructure* d) {
                         d->NewStructure();
                         d->AppendLine();
                         EXPECT_TRUE(d->Confirm());
                         return wxID_OK;
                       }),
                       Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                         n->NameEdit()->SetValue("Eigen");
                         n->EmptyButton()->SetValue(true);
                         EXPECT_TRUE(n->Confirm());
                         return wxID_OK;
                       }));
       }},
      {"align the text to the guides", kDeviceVy, alone(0, 32828)},
      {"snap the text to the grid", kDeviceVy, alone(0, 32780)},
      {"distribute the fields", kDeviceVy,
       [this, view] {
         CLabel* label = Doc()->GetLabel();
         ASSERT_TRUE(label->CreateField(902, Rect{60000, 40000, 70000, 45000}));
         label->RedoCommands();
         ASSERT_TRUE(plat::ReadWholeFile(ProjectFile(), before));
         // Selected again after the new field was made, so that the command has all four fields to
         // work on.
         label->SelectAll(true);
         view(32876)();
       }},
      {"move the text by mouse", kDeviceVy,
       [this] {
         CLabel* label = Doc()->GetLabel();
         // The drag starts at the middle of the text, well away from its edges. The point goes
         // from label dots to the view's pixels and on to the screen, since the simulator works in
         // screen coordinates.
         CLayoutField* text = label->GetFieldAt(0);
         label->SelectOnly(text);
         const Rect dots = text->GetRectDots();
         const Rect was = text->GetRect();
         const Point inside = View()->LabelToClientPoint(Point{(dots.left + dots.right) / 2, (dots.top + dots.bottom) / 2});
         const wxPoint from = View()->ClientToScreen(wxPoint(inside.x, inside.y));
         wxUIActionSimulator sim;
         sim.MouseMove(from);
         uitest::Pump(20);
         sim.MouseDown();
         uitest::Pump(20);
         // Moved in two steps with the events handled between them, so that the view sees the
         // mouse travel with the button held and not just a press and a release in two places.
         sim.MouseMove(from + wxPoint(15, 10));
         uitest::Pump(20);
         sim.MouseMove(from + wxPoint(30, 20));
         uitest::Pump(20);
         sim.MouseUp();
         ASSERT_TRUE(WaitFor([&] { return text->GetRect().left != was.left; }));
       }},
      {"move the text by arrow key", kDeviceVy,
       [this] {
         CLabel* label = Doc()->GetLabel();
         CLayoutField* text = label->GetFieldAt(0);
         label->SelectOnly(text);
         const int was = text->GetRect().left;
         // A simulated key goes to the window with the focus, so without this the view might never
         // receive it.
         View()->SetFocus();
         wxUIActionSimulator sim;
         sim.Char(WXK_RIGHT);
         ASSERT_TRUE(WaitFor([&] { return text->GetRect().left != was; }));
       }},
      {"change the text's field type", kDeviceVy,
       [this] {
         CLabel* label = Doc()->GetLabel();
         CLayoutField* text = label->GetFieldAt(0);
         std::vector<CLayoutFieldVar*> vars;
         label->ListVariables(&vars);
         CLayoutFieldVar* other = nullptr;
         // Takes the first variable with an id below 900 and of kind 4 that is not the text's own.
         // The text's present variable would be no change and the test would prove nothing.
         for (CLayoutFieldVar* v : vars)
           if (v->GetVariableId() < 900 && v->GetKind() == 4 && v != text->GetVariable()) {
             other = v;
             break;
           }
         ASSERT_NE(other, nullptr);
         label->SelectOnly(text);
         wxTEST_DIALOG(Execute(cmd::kChangeFieldType), Expect<CDlgFieldAttr>([&](CDlgFieldAttr* d) {
                         EXPECT_TRUE(uitest::SelectInTree(d->Tree(), other->GetVariableId()));
                         return wxID_OK;
                       }));
         // Searched for over all the fields instead of asking the field held from before, so the
         // check does not depend on the command keeping that same object.
         bool changed = false;
         for (int i = 0; i < label->GetFieldCount(true); ++i) changed |= label->GetFieldAt(i)->GetVariable() == other;
         ASSERT_TRUE(changed);
       }},
      {"decorative label picture", kDeviceVy,
       [this, view] {
         const std::string picture = Picture();
         qeltest::AnswerFileDialogs files;
         files.Choose(Utf8ToUtf16(picture));
         view(cmd::kLoadDecorative)();
         ASSERT_EQ(Doc()->GetLabel()->GetDecorativeLabelFile(), Utf8ToUtf16(picture));
       }},
      {"decorative label shown", kDeviceVy,
       [this, view] {
         const std::string picture = Picture();
         qeltest::AnswerFileDialogs files;
         files.Choose(Utf8ToUtf16(picture));
         // Two answers are needed in turn: this one for the message, and then the file chosen
         // above for the prompt that follows it.
         messages->Answer(IDOK);  // "no picture yet: choose one?"
         view(cmd::kShowDecorative)();
         ASSERT_EQ(Doc()->GetLabel()->GetShowDecorativeLabel(), 1);
       }},
      {"import logos from a folder", kDeviceVy,
       [this] {
         const std::string in = dir.file("in/");
         std::filesystem::create_directories(in);
         // The digits in the name become the logo's number: "icn00012" is found as logo 12 in the
         // renumbering case below. Two names with the same content therefore make two logos.
         for (const char* name : {"icn00012", "icn00013"}) std::ofstream(in + name, std::ios::binary) << uitest::kDeviceLogo;
         wxTEST_DIALOG(Execute(cmd::kImportGofLogos), Expect<CDlgRscImportFrom>([&](CDlgRscImportFrom* d) {
                         d->WholeFolderBox()->SetValue(true);
                         d->PathEdit()->SetPath(Utf8ToUtf16(in));
                         EXPECT_TRUE(d->Import());
                         EXPECT_EQ(d->GetImportedCount(), 2);
                         // The import was already done by Import(), so the dialog can be left with
                         // cancel and the logos stay.
                         return wxID_CANCEL;
                       }));
       }},
      {"import a label file", kDeviceVy,
       [this] {
         const std::u16string file = Utf8ToUtf16(dir.file("one.lay"));
         ASSERT_TRUE(Doc()->GetLabel()->SaveFile(file));
         // The file's label number is taken: "Ja" with "Automatisch ID ändern" gives it a new one.
         uitest::WhenShown<CDlgRscImportFrom>([&](CDlgRscImportFrom& d) {
           d.WholeFolderBox()->SetValue(false);
           d.PathEdit()->SetPath(file);
           AnswerNewNumber();
           EXPECT_TRUE(d.Import());
           EXPECT_EQ(d.GetImportedCount(), 1);
           d.EndModal(wxID_CANCEL);
         });
         Execute(cmd::kImportLabels);
         ResourceList labels;
         // The label that was there and the imported one beside it; 1 would mean that the import
         // had replaced it.
         ASSERT_EQ(project().Doc().ListResources(labels, kResourceLabel, false), 2u);
       }},
      {"import a VyNet label file", kDeviceVy,
       [this] {
         // The part before the @ is the name of the open project, "p".
         const std::u16string file = Utf8ToUtf16(dir.file("p@l1.txt"));
         ASSERT_TRUE(SaveVyNetFile(*Doc()->GetLabel(), file, false));
         qeltest::AnswerFileDialogs files;
         files.Choose(file);
         AnswerNewNumber();
         Execute(cmd::kOpenVyLabel);
         ResourceList labels;
         ASSERT_EQ(project().Doc().ListResources(labels, kResourceLabel, false), 2u);
       }},
      {"import from another project", kDeviceVy,
       [this] {
         const std::string other = dir.file("other.qel");
         // The source is a copy of the project itself, so its label has the number already in use.
         // The copied label therefore cannot stay 32 and is looked for as 33.
         std::filesystem::copy_file(ProjectFile(), other, std::filesystem::copy_options::overwrite_existing);
         wxTEST_DIALOG(Execute(cmd::kImportFromProject),
                       Expect<CDlgRscImportFromProject>([&](CDlgRscImportFromProject* d) {
                         d->OpenSourceFile(Utf8ToUtf16(other));
                         EXPECT_TRUE(d->SourceTree().SelectItem(kResourceLabel, 32));
                         EXPECT_TRUE(d->CopySelected());
                         d->Confirm();
                         return wxID_OK;
                       }));
         ASSERT_NE(project().Doc().GetCombination()->FindResource(kResourceLabel, 33), nullptr);
       }},
      {"rename the label in the properties pane", kDeviceVy,
       [this] {
         ShowLabelInPane();
         CPropertiesPane* pane = frame().GetPropertiesPane();
         // The pane fills after the selection in the tree has changed, so both the group and the
         // name in it may still be missing at first.
         ASSERT_TRUE(WaitFor([&] { return pane->Group() && pane->Group()->Find(kPropName); }));
         CGridItem* g = pane->Group();
         wxPGProperty* name = pane->PropertyAt(g->IndexOf(g->Find(kPropName)));
         ASSERT_NE(name, nullptr);
         // Changes the value as if typed: it passes the grid's validation and sends the change
         // event, which is what carries the name to the label.
         ASSERT_TRUE(pane->Grid()->ChangePropertyValue(name, wxString("Brot")));
         ASSERT_TRUE(WaitFor([&] { return LabelResource()->GetName() == u"Brot"; }));
       }},
      {"renumber a logo in the properties pane", kDeviceVy,
       [this] {
         const std::string in = dir.file("logos/");
         std::filesystem::create_directories(in);
         std::ofstream(in + "icn00012", std::ios::binary) << uitest::kDeviceLogo;
         ASSERT_EQ(project().Doc().GetSolution().AddLogosFromFolder(Utf8ToUtf16(in), false, nullptr), 1);
         ASSERT_TRUE(app().SaveProject());
         // The logo is brought in and saved first and the file read again, so that the change
         // measured is the new number and not the import.
         ASSERT_TRUE(plat::ReadWholeFile(ProjectFile(), before));
         CHalvornResource* logo = project().Doc().GetCombination()->FindResource(kResourceLogo, 12);
         ASSERT_NE(logo, nullptr);
         frame().UpdateProjectTree(logo);
         frame().ActivateProjectPane();
         CPropertiesPane* pane = frame().GetPropertiesPane();
         ASSERT_TRUE(WaitFor([&] { return pane->Group() && pane->Group()->Find(kPropNumber); }));
         CGridItem* g = pane->Group();
         ASSERT_TRUE(pane->Grid()->ChangePropertyValue(pane->PropertyAt(g->IndexOf(g->Find(kPropNumber))), wxString("20")));
         // Found under 20 once the change has reached the project; the pointer taken above is not
         // used to tell.
         ASSERT_TRUE(WaitFor([&] { return project().Doc().GetCombination()->FindResource(kResourceLogo, 20) != nullptr; }));
       }},
      {"label properties from the project pane", kDeviceVy,
       [this] {
         InstallLabelDialogs(project(), [this]() -> wxWindow* { return &frame(); });
         ShowLabelInPane();
         wxTEST_DIALOG(Pane(solutioncmd::kProperties), Expect<CDlgLabelOptions>([](CDlgLabelOptions* d) {
                         d->CopiesEdit()->SetValue("3");
                         d->Confirm();
                         return wxID_OK;
                       }));
         ASSERT_EQ(LabelResource()->PRINTCOUNT, 3);
       }},
      {"paste a label copied in the project pane", kDeviceVy,
       [this] {
         ShowLabelInPane();
         Pane(solutioncmd::kCopy);
         wxTreeCtrl* tree = frame().GetSolutionPane()->TreeCtrl();
         // The selection moves from the copied label up to its parent, so that the paste goes to
         // the labels' folder and not onto the label.
         tree->SelectItem(tree->GetItemParent(tree->GetSelection()));
         Pane(solutioncmd::kPaste);
         ResourceList labels;
         ASSERT_EQ(project().Doc().ListResources(labels, kResourceLabel, false), 2u);
       }},
      {"variable overview", kDeviceRy,
       [this] {
         wxTEST_DIALOG(Execute(cmd::kVariableView), Expect<CDlgVarView>([](CDlgVarView* d) {
                         for (long i = 0; i < d->List()->GetItemCount(); ++i) {
                           std::u16string text;
                           // Variables without a default text cannot show the change, so the first
                           // one that has such a text is taken. Its line is selected before the
                           // text is set, since the edit field works on the selected line.
                           if (!d->CopyAt(i)->GetDefaultText(text)) continue;
                           d->SelectLine(i);
                           d->TextEdit()->SetValue("Neuer Text");
                           break;
                         }
                         return wxID_OK;
                       }));
       }},
  };
  bool first = true;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Removed so that the next save writes a new file and nothing of the round before is compared.
    // On the first round there is no file, which is no error here.
    std::filesystem::remove(ProjectFile());
    SavedProject(c.type, first);
    first = false;
    c.act();
    // Reached even when an ASSERT inside the action failed, since that ends the action's own
    // function and not this loop.
    ExpectChangeKept(Utf8ToUtf16(ProjectFile()), before);
  }
}

}  // namespace

namespace {

// A save that cannot be done leaves the file on disk as it was (or none where there was
// none), says so, and the project stays modified: a folder that takes no new file, a folder
// gone, a file standing where the folder was.
TEST_F(ProjectChanges, AFailedSaveKeepsTheOldFileAndSaysSo) {
  enum Fault { kReadOnly, kFolderGone, kFileForFolder };
  // Cleared after the first save and not at the loop's head: when the read-only round is skipped
  // for root, the next round still has to start the shell.
  bool first = true;
  for (const Fault fault : {kReadOnly, kFolderGone, kFileForFolder}) {
    SCOPED_TRACE(fault);
    if (fault == kReadOnly && ::geteuid() == 0) continue;  // root writes anywhere
    std::filesystem::remove(ProjectFile());
    SavedProject(kDeviceVy, first);
    first = false;
    // The change to be lost or kept: a second label that is not in the file yet.
    Execute(cmd::kNewLabel);
    ASSERT_TRUE(project().IsModified());
    qeltest::AnswerFileDialogs files;
    // The project's own folder: moved away and replaced as the fault asks.
    const std::string folder = dir.file("proj"), moved = dir.file("proj.moved");
    // Without write permission on the folder no file can be created in it, though the old one in
    // it is itself still writable.
    if (fault == kReadOnly) {
      ::chmod(folder.c_str(), 0555);
    } else {
      // The old file goes along inside the moved folder, so it can be put back and compared after
      // the failed save.
      std::filesystem::rename(folder, moved);
      if (fault == kFileForFolder) std::ofstream(folder) << "a file";
      files.Choose(Utf8ToUtf16(ProjectFile()));  // asked where to, the same place is chosen
    }
    messages->clear();
    EXPECT_FALSE(app().SaveProject());
    // The folder is put right before anything is checked, because the old file is read from it and
    // the last save below must succeed. With the folder gone there is nothing to remove, which is
    // no error; otherwise the file in its place goes first.
    if (fault == kReadOnly) {
      ::chmod(folder.c_str(), 0755);
    } else {
      std::filesystem::remove(folder);
      std::filesystem::rename(moved, folder);
    }
    // Exactly one message, and it names the file that could not be written.
    ASSERT_EQ(messages->count(), 1u);
    EXPECT_NE(messages->text(0).find("p.qel"), std::string::npos) << messages->text(0);
    std::string now;
    ASSERT_TRUE(plat::ReadWholeFile(ProjectFile(), now));
    EXPECT_EQ(now, before) << "the old file as it was";
    EXPECT_TRUE(project().IsModified());
    // Looks for names beginning ".p.qel", which is how a half-done save would show beside the
    // project file.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(".p.qel", 0) == 0) left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << "no temporary file is left: " << (left.empty() ? "" : left[0]);
    // Saved now, the change is kept after all.
    ExpectChangeKept(Utf8ToUtf16(ProjectFile()), before);
  }
}

}  // namespace
