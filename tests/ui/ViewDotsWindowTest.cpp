// What the view shows is what the device prints. A label is made in the program, saved,
// the project opened again as a user opens it (the project file, the label from the project
// tree, its window activated); then the pixels the view paints at 100 % are held against the
// device bitmap `qeltool render` draws of the same saved project, dot for dot over the whole
// layout area: every printed dot black on screen, every white one not black (the designer's
// marks, grid and outline, are grey and lie only on white dots).
#include <wx/aui/auibook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/LabelPrint.h"
#include "app/ui/PrintPreview.h"
#include "app/ui/QelView.h"
#include "app/ui/SolutionViewPane.h"
#include "codes/structures/CodeDeviceMask.h"
#include "codes/structures/StructureFixture.h"
#include "codes/structures/SymbologyTable.h"
#include "devres/codestructures/CsManager.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/resources/HalvornDevice.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/nux/NuxServerFixture.h"
#include "exchange/ui/PshImport.h"
#include "foundation/Registry.h"
#include "project/Combination.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "support/AnswerFileDialogs.h"
#include "support/BmpBytes.h"
#include "support/RunProgram.h"

namespace {

using namespace qel;
using uitest::WaitFor;

// The label commands of the toolbars and menus.
constexpr int kFrameNormal = 32822, kFrameRound = 32823, kFrameDouble = 32820, kFrameThick = 32819,
              kFrameShadow = 32824;
constexpr int kFillInverted = 32817, kFillGrey = 32815, kFontGrey = 32816, kFillStrike = 32814;
constexpr int kRotateField = 32771;

// The free variables of the field database, one per kind.
constexpr VariableId kLine = 901, kRectangle = 902, kText = 904, kLogo = 907, kRegion = 910,
                     kSimpleText = 911, kClock = 940;

// An EAN 13 of the Vy fields, by its standard structure.
constexpr VariableId kBarcode = 31;

// Properties of the grid: a barcode's code structure, a clock's time.
constexpr int kPropStructure = 71, kPropLogoNumber = 43, kPropHour = 46, kPropMinute = 47, kPropSecond = 49;

// A field as the user makes it: its variable in a rectangle (micrometres), then the commands
// with the field selected; a font other than 0 is set through the properties' attribute edit,
// the properties listed are committed in the property grid.
struct FieldMade {
  VariableId variable;
  Rect micrometres;
  std::vector<int> commands;
  std::int32_t font = 0;
  std::vector<std::pair<int, long>> properties = {};
};

// A label of the type at the resolution (and raw font page, 0 keeps the type's own), with
// its fields and a decorative picture ("bmp", "png", "jpg", "gif"; none when empty).
struct LabelMade {
  DeviceType type = kDeviceVy;
  DotsPerMetre dpm = 8000;
  std::int32_t fontpage = -1;
  std::vector<FieldMade> fields;
  std::string picture;
  std::int32_t width = 50000, height = 36000;
};

// The device's dots as the PBM of qeltool render holds them.
struct DeviceDots {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;
  bool Dot(int x, int y) const {
    const int row = (width + 7) / 8;
    return bits[static_cast<size_t>(y) * row + x / 8] & (0x80 >> (x % 8));
  }
  int Ink(const Rect& r) const {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x) n += Dot(x, y);
    return n;
  }
};

class ViewDots : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    saved = QelGetDefaults();
    Start();
    // The outline and the grid on, as a designer works: they must hide no printed dot.
    QelGetDefaults().ShowFrame = true;
    QelGetDefaults().ShowGrid = true;
  }
  void TearDown() override {
    server.Kill();
    unsetenv("XDG_RUNTIME_DIR");
    QelGetDefaults() = saved;
    Shell::TearDown();
  }

  std::u16string File(const std::string& name) const { return Utf8ToUtf16(dir.file(name)); }
  CQelView* View() { return frame().ActiveChild() ? frame().ActiveChild()->GetView() : nullptr; }

  // A picture of one colour, lighter than any printed dot, in the format asked.
  std::string Picture(const std::string& format) {
    const std::string bmp = dir.file("schmuck.bmp");
    qeltest::BmpFields f;
    f.width = 16;
    f.height = 8;
    for (int i = 0; i < f.width * f.height; ++i) f.pixels.insert(f.pixels.end(), {kPicture[2], kPicture[1], kPicture[0]});
    const qeltest::Bytes file = qeltest::BmpFile(f);
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    if (format == "bmp") return bmp;
    const std::string out = dir.file("schmuck." + format);
    EXPECT_EQ(qeltest::RunProgram({"convert", bmp, out}), 0) << format;
    return out;
  }

  // The label made in a new project and saved as PROJECT; its number.
  std::uint32_t MakeLabel(const LabelMade& made, const std::string& projectFile, bool newProject = true) {
    if (newProject) app().NewProject(made.type);
    const size_t before = frame().Tabs()->GetPageCount();
    Execute(cmd::kNewLabel);
    EXPECT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == before + 1; }));
    CQelView* view = View();
    if (!view) return 0;
    CLabel* label = view->GetLabelObject();
    // Small enough for the window at every resolution.
    CLayoutAttrs attrs = label->GetLayoutAttrs();
    attrs.DPM = made.dpm;
    attrs.SIZE_X = attrs.LABEL_X = made.width;
    attrs.SIZE_Y = attrs.LABEL_Y = made.height;
    attrs.POS_X = attrs.POS_Y = 0;
    if (made.fontpage >= 0) attrs.FONTPAGE = made.fontpage;
    label->ChangeLayoutAttrs(attrs);
    label->RedoCommands();
    for (const FieldMade& f : made.fields) {
      const int count = label->GetFieldCount(false);
      EXPECT_TRUE(label->CreateField(f.variable, f.micrometres)) << f.variable;
      label->RedoCommands();
      if (label->GetFieldCount(false) != count + 1) {
        ADD_FAILURE() << "no field of variable " << f.variable;
        continue;
      }
      CLayoutField* field = label->GetFieldAt(count);
      label->SelectOnly(field);
      if (f.font) {
        CLayoutFieldAttrs font;
        font.FONT = f.font;
        label->SetSelectedFieldsAttrs(font);
        label->RedoCommands();
      }
      for (int id : f.commands) Execute(id);
      for (const auto& [id, value] : f.properties)
        EXPECT_TRUE(CommitProperty(label, field, id, WXVARIANT(value))) << "property " << id;
    }
    label->SelectAll(false);
    if (!made.picture.empty()) {
      qeltest::AnswerFileDialogs files;
      files.Choose(Utf8ToUtf16(Picture(made.picture)));
      Execute(cmd::kLoadDecorative);
      EXPECT_EQ(files.requests().size(), 1u);
      if (!files.requests().empty()) {
        EXPECT_EQ(Utf16ToUtf8(files.requests()[0].title), "Wähle Bild");
      }
      Execute(cmd::kShowDecorative);
      EXPECT_TRUE(label->GetShowDecorativeLabel()) << made.picture;
    }
    const std::uint32_t number = static_cast<std::uint32_t>(label->GetLayoutAttrs().ID);
    qeltest::AnswerFileDialogs files;
    files.Choose(File(projectFile));
    Execute(cmd::kSaveProject);
    EXPECT_FALSE(project().IsModified());
    return number;
  }

  // The project opened as a user opens it.
  void OpenProject(const std::string& projectFile) {
    Restart();
    qeltest::AnswerFileDialogs files;
    files.Choose(File(projectFile));
    Execute(cmd::kOpenProject);
    EXPECT_TRUE(messages->empty()) << messages->text(0);
  }

  // The label's entry in the project tree double-clicked; its window comes.
  CQelView* OpenFromTree(std::uint32_t number) {
    const CQelDoc* open = app().FindLabelDoc(number);
    wxTreeCtrl* tree = frame().GetSolutionPane()->TreeCtrl();
    LabelResourceInfo info;
    EXPECT_TRUE(project().FindLabelResource(number, info));
    const wxString name = ToWx(info.numberText + u"." + info.name);
    std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId under) -> wxTreeItemId {
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = tree->GetFirstChild(under, cookie); c.IsOk(); c = tree->GetNextChild(under, cookie)) {
        if (tree->GetItemText(c) == name) return c;
        if (const wxTreeItemId deeper = find(c); deeper.IsOk()) return deeper;
      }
      return {};
    };
    const wxTreeItemId item = find(tree->GetRootItem());
    if (!item.IsOk()) {
      std::string texts;
      std::function<void(wxTreeItemId)> all = [&](wxTreeItemId under) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(under, cookie); c.IsOk(); c = tree->GetNextChild(under, cookie))
          texts += " [" + tree->GetItemText(c).utf8_string() + "]", all(c);
      };
      all(tree->GetRootItem());
      ADD_FAILURE() << "no label " << number << " in the project tree:" << texts;
      return nullptr;
    }
    tree->EnsureVisible(item);
    uitest::Pump(50);
    wxRect r;
    EXPECT_TRUE(tree->GetBoundingRect(item, r, true));
    wxUIActionSimulator sim;
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    uitest::Pump(30);
    sim.MouseDblClick();
    EXPECT_TRUE(WaitFor([&] {
      const CQelDoc* doc = app().FindLabelDoc(number);
      return doc && doc != open && frame().ActiveChild() && frame().ActiveChild()->GetDocument() == doc;
    })) << "label " << number << " did not open";
    CQelView* view = View();
    if (view) {
      EXPECT_TRUE(WaitFor([&] { return view->PaintCount() > 0; }));
    }
    return view;
  }

  // The window of the open label brought to the front through its tab.
  CQelView* ActivateTab(std::uint32_t number) {
    CQelDoc* doc = app().FindLabelDoc(number);
    for (size_t i = 0; doc && i < frame().Tabs()->GetPageCount(); ++i)
      if (auto* child = dynamic_cast<CChildFrame*>(frame().Tabs()->GetPage(i)); child && child->GetDocument() == doc) {
        frame().Tabs()->SetSelection(i);
        EXPECT_TRUE(WaitFor([&] { return frame().ActiveChild() == child; }));
        return child->GetView();
      }
    ADD_FAILURE() << "no window of label " << number;
    return nullptr;
  }

  // What the device prints of the saved project's label.
  DeviceDots Render(const std::string& projectFile, std::uint32_t number) {
    DeviceDots d;
    const std::string out = dir.file("device.pbm"), err = dir.file("render.err");
    const int rc = qeltest::RunProgram({QELTOOL_PATH, "render", dir.file(projectFile), std::to_string(number), out},
                                       {"/dev/null", "/dev/null", err});
    std::ifstream e(err);
    const std::string why((std::istreambuf_iterator<char>(e)), {});
    EXPECT_EQ(rc, 0) << why;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    in >> magic >> d.width >> d.height;
    in.get();
    d.bits.resize(static_cast<size_t>((d.width + 7) / 8) * std::max(d.height, 0));
    in.read(reinterpret_cast<char*>(d.bits.data()), static_cast<std::streamsize>(d.bits.size()));
    EXPECT_EQ(magic, "P4");
    EXPECT_TRUE(in.good()) << "no device bitmap";
    return d;
  }

  // The view's pixels at 100 % against the device's dots over the layout area; every field
  // must have ink (else the row proves nothing). With a selection the trackers' black may
  // lie on white dots: then only that every printed dot shows is checked.
  void ExpectViewShowsDevice(CQelView* view, const DeviceDots& device, const char* what, bool selection = false) {
    SCOPED_TRACE(what);
    ASSERT_NE(view, nullptr);
    CLabel* label = view->GetLabelObject();
    ASSERT_NE(label, nullptr);
    const Size area = label->GetLabelSizeDots();
    ASSERT_EQ(device.width, area.cx);
    ASSERT_EQ(device.height, area.cy);
    std::vector<CLayoutField*> fields;
    label->GetFieldList(fields, false, false);
    for (const CLayoutField* f : fields)
      EXPECT_GT(device.Ink(f->GetRectDots()), 0) << "variable " << f->GetVariable()->GetVariableId() << " prints nothing";
    view->SetZoom(100);
    view->ScrollToPosition(Point{0, 0});
    const wxImage img = uitest::ClientPixels(view);
    // GTK lays its overlay scroll bars over the right and bottom edges.
    constexpr int kBars = 16;
    int hidden = 0, invented = 0, checked = 0;
    std::string first;
    for (int y = 0; y < area.cy; ++y)
      for (int x = 0; x < area.cx; ++x) {
        const Point c = view->LabelToClientPoint(Point{x, y});
        if (c.x < 0 || c.y < 0 || c.x >= img.GetWidth() - kBars || c.y >= img.GetHeight() - kBars) continue;
        ++checked;
        const bool black = !img.GetRed(c.x, c.y) && !img.GetGreen(c.x, c.y) && !img.GetBlue(c.x, c.y);
        const bool dot = device.Dot(x, y);
        if (black == dot) continue;
        (dot ? hidden : invented)++;
        if (first.empty())
          first = "first at dot " + std::to_string(x) + "," + std::to_string(y) + (dot ? ": printed, shown " : ": white, shown ") +
                  std::to_string(img.GetRed(c.x, c.y)) + "," + std::to_string(img.GetGreen(c.x, c.y)) + "," +
                  std::to_string(img.GetBlue(c.x, c.y));
      }
    EXPECT_EQ(checked, area.cx * area.cy) << "the label does not fit the window";
    EXPECT_EQ(hidden, 0) << "printed dots the view does not show; " << first;
    if (!selection) {
      EXPECT_EQ(invented, 0) << "dots the view shows black that do not print; " << first;
    }
  }

  // One label made, saved, opened again from the tree and compared.
  void MakeOpenCompare(const LabelMade& made, const char* what) {
    SCOPED_TRACE(what);
    const std::string file = "dots" + std::to_string(++made_) + ".qel";
    const std::uint32_t number = MakeLabel(made, file);
    ASSERT_NE(number, 0u);
    OpenProject(file);
    CQelView* view = OpenFromTree(number);
    ExpectViewShowsDevice(view, Render(file, number), what);
  }
  int made_ = 0;

  // The project's device added and reached through the communication-server stand-in.
  CHalvornDeviceVy* AddServedDevice() {
    AddDevice();
    ResourceList devices;
    project().Doc().ListResources(devices, kResourceDevice, false);
    auto* device = devices.size() == 1 ? dynamic_cast<CHalvornDeviceVy*>(devices[0]) : nullptr;
    EXPECT_NE(device, nullptr);
    if (!device) return nullptr;
    device->NUX_NAME = u"VY1";
    device->RVT = 2000;
    device->COMMTYPE = 1;
    return device;
  }
  qeltest::NuxServerProcess server;

  static constexpr unsigned char kPicture[3] = {200, 180, 150};
  CDefaultAttributes saved;
};

// A text field in a corner of 30 x 10 mm at 2, 2 mm.
FieldMade TextWith(std::vector<int> commands, std::int32_t font = 0) {
  return FieldMade{kText, Rect{3000, 3000, 25000, 12000}, std::move(commands), font};
}

TEST_F(ViewDots, EveryFieldKindInTwoFonts) {
  LabelMade made;
  made.fields = {
      {kText, Rect{3000, 3000, 20000, 8000}, {}},
      {kText, Rect{21000, 3000, 37000, 8000}, {}, 2},
      {kSimpleText, Rect{3000, 9000, 20000, 13000}, {}},
      {kLine, Rect{21000, 9000, 37000, 10000}, {}},
      {kRectangle, Rect{21000, 11000, 37000, 15000}, {kFrameNormal}},
      {kRegion, Rect{39000, 3000, 47000, 15000}, {}},
      {kBarcode, Rect{3000, 17000, 47000, 33000}, {}},
  };
  MakeOpenCompare(made, "every kind");
}

// The outline of the designer lay over the field's own edge: a frame printed was not shown.
// Two labels of one project, five fields each, side by side in two columns.
TEST_F(ViewDots, EveryFrameAndFillShowsAsItPrints) {
  const std::vector<std::vector<int>> labels[] = {
      {{kFrameNormal}, {kFrameRound}, {kFrameDouble}, {kFrameThick}, {kFrameShadow}},
      {{kFillInverted}, {kFillGrey}, {kFontGrey}, {kFillStrike}, {kFillInverted, kFrameNormal}},
  };
  std::vector<std::uint32_t> numbers;
  for (const auto& commands : labels) {
    LabelMade made;
    for (size_t i = 0; i < commands.size(); ++i) {
      const std::int32_t top = 2500 + static_cast<std::int32_t>(i % 3) * 11000;
      const std::int32_t left = i < 3 ? 2500 : 25500;
      made.fields.push_back({kText, Rect{left, top, left + 22000, top + 9000}, commands[i]});
    }
    numbers.push_back(MakeLabel(made, "rahmen.qel", numbers.empty()));
  }
  OpenProject("rahmen.qel");
  ExpectViewShowsDevice(OpenFromTree(numbers[0]), Render("rahmen.qel", numbers[0]), "frames");
  ExpectViewShowsDevice(OpenFromTree(numbers[1]), Render("rahmen.qel", numbers[1]), "fills");
}

TEST_F(ViewDots, FourRotations) {
  for (int turns = 1; turns <= 4; ++turns) {
    LabelMade made;
    made.fields = {TextWith(std::vector<int>(static_cast<size_t>(turns), kRotateField))};
    made.fields.push_back({kSimpleText, Rect{3000, 15000, 30000, 33000}, std::vector<int>(static_cast<size_t>(turns), kRotateField)});
    MakeOpenCompare(made, ("turned " + std::to_string(turns)).c_str());
    Restart();
  }
}

// The project's resources are built at 8000 dots per metre; a label of another resolution
// was drawn on them.
TEST_F(ViewDots, EveryResolutionAndASecondFontPage) {
  const struct {
    const char* name;
    DotsPerMetre dpm;
    std::int32_t fontpage;
  } rows[] = {{"6000", 6000, -1}, {"7500", 7500, -1}, {"8000", 8000, -1}, {"12000", 12000, -1}, {"Seite 2", 8000, 2}};
  for (const auto& row : rows) {
    LabelMade made;
    made.dpm = row.dpm;
    made.fontpage = row.fontpage;
    made.fields = {TextWith({kFrameNormal}), {kBarcode, Rect{3000, 17000, 47000, 33000}, {}}};
    MakeOpenCompare(made, row.name);
    Restart();
  }
}

// Two labels of one project at 12000 and 8000 dots per metre: each shows on its own
// resources, opened after the other and activated again, whichever was before.
TEST_F(ViewDots, ALabelOpenedAfterOneOfAnotherResolution) {
  LabelMade fine;
  fine.dpm = 12000;
  fine.fields = {TextWith({}), {kBarcode, Rect{3000, 17000, 47000, 33000}, {}}};
  const std::uint32_t first = MakeLabel(fine, "two.qel");
  LabelMade plain = fine;
  plain.dpm = 8000;
  const std::uint32_t second = MakeLabel(plain, "two.qel", false);
  ASSERT_NE(first, second);
  OpenProject("two.qel");
  const DeviceDots fineDots = Render("two.qel", first), plainDots = Render("two.qel", second);
  ExpectViewShowsDevice(OpenFromTree(second), plainDots, "8000 first");
  ExpectViewShowsDevice(OpenFromTree(first), fineDots, "12000 after 8000");
  ExpectViewShowsDevice(ActivateTab(second), plainDots, "8000 activated again");
  ExpectViewShowsDevice(ActivateTab(first), fineDots, "12000 activated again");
}

// The decorative picture is read by the program's own picture decoders: a PNG, JPEG or GIF
// was refused by the view ("Unbekanntes Bildformat"), and opened again the label had its
// picture switched off.
TEST_F(ViewDots, DecorativePictureOfEveryFormatBehindTheDots) {
  for (const char* format : {"bmp", "png", "jpg", "gif"}) {
    SCOPED_TRACE(format);
    LabelMade made;
    made.picture = format;
    made.fields = {TextWith({kFrameNormal})};
    const std::uint32_t number = MakeLabel(made, "schmuck.qel");
    EXPECT_TRUE(messages->empty()) << messages->text(0);
    OpenProject("schmuck.qel");
    CQelView* view = OpenFromTree(number);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(messages->empty()) << messages->text(0);
    EXPECT_TRUE(view->GetLabelObject()->GetShowDecorativeLabel());
    ExpectViewShowsDevice(view, Render("schmuck.qel", number), format);
    // Where nothing prints and no band lies, the picture shows (JPEG near its colour).
    // Clear of the grid's marks and of the text.
    const Point c = view->LabelToClientPoint(Point{250, 110});
    const wxImage img = uitest::ClientPixels(view);
    for (int i = 0; i < 3; ++i) {
      const int v = i == 0 ? img.GetRed(c.x, c.y) : i == 1 ? img.GetGreen(c.x, c.y) : img.GetBlue(c.x, c.y);
      EXPECT_NEAR(v, kPicture[i], 8) << "channel " << i;
    }
    Restart();
  }
}

// A label that came in as a VyNet file ("VyNet-Etikett öffnen") shows as it prints.
TEST_F(ViewDots, ALabelAfterAVyNetImport) {
  LabelMade made;
  made.fields = {TextWith({kFrameNormal}), {kRectangle, Rect{3000, 17000, 47000, 33000}, {kFrameRound}},
                 {kLine, Rect{5000, 25000, 45000, 26000}, {}}};
  const std::uint32_t number = MakeLabel(made, "quelle.qel");
  const std::string vynet = dir.file("etikett.txt");
  ASSERT_EQ(qeltest::RunProgram({QELTOOL_PATH, "export-vynet", dir.file("quelle.qel"), std::to_string(number), vynet},
                                {"/dev/null", "/dev/null", dir.file("export.err")}),
            0)
      << std::ifstream(dir.file("export.err")).rdbuf();
  Restart();
  app().NewProject(kDeviceVy);
  {
    qeltest::AnswerFileDialogs files;
    files.Choose(Utf8ToUtf16(vynet));
    Execute(cmd::kOpenVyLabel);
  }
  ASSERT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  const std::uint32_t imported = frame().ActiveChild()->GetDocument()->GetNumber();
  {
    qeltest::AnswerFileDialogs files;
    files.Choose(File("vynet.qel"));
    Execute(cmd::kSaveProject);
  }
  OpenProject("vynet.qel");
  ExpectViewShowsDevice(OpenFromTree(imported), Render("vynet.qel", imported), "VyNet");
}

// The handles of a selected field lie inside it; they hid the printed dots under them.
TEST_F(ViewDots, ASelectedFieldsTrackerHidesNoPrintedDot) {
  LabelMade made;
  made.fields = {TextWith({kFillInverted})};
  const std::uint32_t number = MakeLabel(made, "markiert.qel");
  OpenProject("markiert.qel");
  CQelView* view = OpenFromTree(number);
  ASSERT_NE(view, nullptr);
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  CLabel* label = view->GetLabelObject();
  const Point inside = view->LabelToClientPoint(Point{100, 60});
  wxUIActionSimulator sim;
  sim.MouseMove(view->ClientToScreen(wxPoint(inside.x, inside.y)));
  uitest::Pump(30);
  sim.MouseClick();
  ASSERT_TRUE(WaitFor([&] { return label->GetFirstSelectedField() != nullptr; }));
  ExpectViewShowsDevice(view, Render("markiert.qel", number), "selected", true);
}

// A picture that is not there is told, and the label keeps its setting: it is not lost with
// the next save.
TEST_F(ViewDots, AMissingDecorativePictureIsToldAndKept) {
  LabelMade made;
  made.picture = "png";
  made.fields = {TextWith({})};
  const std::uint32_t number = MakeLabel(made, "weg.qel");
  std::filesystem::remove(dir.file("schmuck.png"));
  OpenProject("weg.qel");
  messages->clear();
  CQelView* view = OpenFromTree(number);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->caption(0), "Lade Schmucketikett");
  EXPECT_NE(messages->text(0).find("schmuck.png"), std::string::npos) << messages->text(0);
  EXPECT_TRUE(view->GetLabelObject()->GetShowDecorativeLabel());
  EXPECT_FALSE(app().FindLabelDoc(number)->IsModified());
}

// "Seitenansicht" shows the dots the view shows, and they are those of the printed page.
TEST_F(ViewDots, PrintPreviewShowsTheViewsDots) {
  LabelMade made;
  made.dpm = 12000;
  made.fields = {TextWith({kFrameNormal, kRotateField}), {kBarcode, Rect{3000, 17000, 47000, 33000}, {}}};
  const std::uint32_t number = MakeLabel(made, "vorschau.qel");
  OpenProject("vorschau.qel");
  CQelView* view = OpenFromTree(number);
  const DeviceDots device = Render("vorschau.qel", number);
  ExpectViewShowsDevice(view, device, "view");
  Execute(cmd::kPrintPreview);
  CPrintPreviewFrame* preview = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (preview = uitest::FindTop<CPrintPreviewFrame>()) != nullptr; }));
  preview->SetScale(1);
  const wxImage& page = preview->PageImage();
  const Point pos = view->GetLabelObject()->GetPosDots();
  // The page that prints, as the print job takes it.
  const LabelBitmap printed = RenderLabelForPrint(*view->GetLabelObject());
  ASSERT_GE(printed.width, pos.x + device.width);
  ASSERT_GE(printed.height, pos.y + device.height);
  int shownWrong = 0, printedWrong = 0;
  for (int y = 0; y < device.height; ++y)
    for (int x = 0; x < device.width; ++x) {
      shownWrong += (page.GetRed(pos.x + x, pos.y + y) == 0) != device.Dot(x, y);
      printedWrong += printed.Dot(pos.x + x, pos.y + y) != device.Dot(x, y);
    }
  EXPECT_EQ(shownWrong, 0);
  EXPECT_EQ(printedWrong, 0);
  preview->Close();
  ASSERT_TRUE(WaitFor([&] { return !uitest::FindTop<CPrintPreviewFrame>(); }));
}

// A label wider than any page the print job can make (5000 mm, as the label dialog takes it):
// "Seitenansicht" says the job cannot start, as printing does, and opens no empty page.
TEST_F(ViewDots, PrintPreviewOfALabelTooLargeToPrintSaysSo) {
  LabelMade made;
  made.width = 5000000;
  made.fields = {TextWith({})};
  const std::uint32_t number = MakeLabel(made, "lang.qel");
  OpenProject("lang.qel");
  CQelView* view = OpenFromTree(number);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetLabelObject()->GetLayoutAttrs().SIZE_X, 5000000);
  messages->clear();
  Execute(cmd::kPrintPreview);
  uitest::Pump(50);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Der Druckauftrag konnte nicht gestartet werden.");
  CPrintPreviewFrame* preview = uitest::FindTop<CPrintPreviewFrame>();
  EXPECT_EQ(preview, nullptr);
  if (preview) preview->Close();
  EXPECT_FALSE(app().FindLabelDoc(number)->IsModified());
}

// A barcode of every symbology a code structure can have, 2-D codes among them, each field
// given a structure of the project in the property grid. Up to four to a label of 90 x 60 mm.
TEST_F(ViewDots, EveryBarcodeFamilyAndTwoDCode) {
  using namespace cstest;
  const struct {
    const char* name;
    CCodeStructure cs;
    bool wide = false;  // a row of the label to itself
  } families[] = {
      {"EAN 13", Make(300, {{kKonstante, -1, -1, u"400638133393"}, {kPzOverAll}})},
      {"EAN 8", Make(301, {{kKonstante, -1, -1, u"9638507"}, {kPzOverAll}})},
      {"UPC", Make(306, {{kKonstante, -1, -1, u"001234567890"}})},
      {"UPC AddOn 2", Make(319, {{kKonstante, -1, -1, u"12"}})},
      {"UPC AddOn 5", Make(320, {{kKonstante, -1, -1, u"12345"}})},
      {"EAN D3", Make(310, {{kKonstante, -1, -1, u"12345678901"}, {kKonstante, -1, -1, u"10987654321"}}), true},
      {"GS1-128", Make(302, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi10}, {kKonstante, -1, -1, u"AB-1"}}), true},
      {"Code 128", Make(303, {{kKonstante, -1, -1, u"Abc 123-"}})},
      {"Code 2/5 int.", Make(304, {{kKonstante, -1, -1, u"12345678"}})},
      {"ITF-14", Make(308, {{kKonstante, -1, -1, u"1234567890123"}})},
      {"Code 39", Make(305, {{kKonstante, -1, -1, u"CODE-39"}})},
      {"GS1 DataBar", Make(315, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}})},
      {"GS1 DataBar Expanded",
       Make(316, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi10}, {kKonstante, -1, -1, u"LOT42"}}), true},
      {"Composite", Make(317, {{kKonstante, -1, -1, u"10ABC"}}, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}}, 302)},
      {"PDF 417", Make(311, {{kKonstante, -1, -1, u"Käse 12"}})},
      {"PDF 417 AI", Make(314, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi10}, {kKonstante, -1, -1, u"AB"}})},
      {"DataMatrix", Make(321, {{kKonstante, -1, -1, u"Data Matrix 0815"}})},
      {"Maxicode", Make(322, {{kKonstante, -1, -1, u"MAXI 123"}})},
  };
  constexpr size_t kPerLabel = 4;
  constexpr VariableId kCodes[kPerLabel] = {31, 32, 33, 34};  // "Code 01" to "Code 04"
  app().NewProject(kDeviceVy);
  auto* manager = dynamic_cast<CCsManager*>(project().Doc().GetCurrentCombination()->GetCodeStructureManager());
  ASSERT_NE(manager, nullptr);
  std::vector<std::int32_t> structures;
  for (const auto& f : families) {
    CCodeStructure cs = f.cs;
    cs.SetNumber(manager->GetFreeNumber());
    cs.SetName(Utf8ToUtf16(f.name));
    cs.SetDeviceMask(CodeDeviceMaskOf(kDeviceVy));
    ASSERT_TRUE(manager->StoreCodeStructure(kBarcode, &cs)) << f.name;
    structures.push_back(cs.GetNumber());
  }
  ASSERT_TRUE(manager->SaveToProject());
  // Two rows of two fields to a label, a wide one taking a row; each field a variable of its
  // own (a field's structure is its variable's).
  std::vector<std::uint32_t> labels;
  std::vector<std::vector<size_t>> rowsOf;
  for (size_t i = 0, slot = 0; i < std::size(families); ++i) {
    if (families[i].wide && slot % 2) ++slot;
    if (slot % kPerLabel == 0) rowsOf.emplace_back();
    rowsOf.back().push_back(i);
    slot += families[i].wide ? 2 : 1;
  }
  for (const std::vector<size_t>& rows : rowsOf) {
    LabelMade made;
    made.width = 90000;
    made.height = 60000;
    size_t slot = 0;
    for (size_t i : rows) {
      if (families[i].wide && slot % 2) ++slot;
      const std::int32_t left = 2000 + static_cast<std::int32_t>(slot % 2) * 44000;
      const std::int32_t top = 2000 + static_cast<std::int32_t>(slot / 2) * 29000;
      const std::int32_t width = families[i].wide ? 86000 : 42000;
      made.fields.push_back({kCodes[made.fields.size()], Rect{left, top, left + width, top + 27000}, {}, 0,
                             {{kPropStructure, structures[i]}}});
      slot += families[i].wide ? 2 : 1;
    }
    labels.push_back(MakeLabel(made, "codes.qel", false));
  }
  OpenProject("codes.qel");
  for (size_t l = 0; l < labels.size(); ++l) {
    CQelView* view = OpenFromTree(labels[l]);
    ASSERT_NE(view, nullptr);
    // Each field is of its structure's symbology, opened again.
    for (size_t k = 0; k < rowsOf[l].size(); ++k) {
      const size_t row = rowsOf[l][k];
      SCOPED_TRACE(families[row].name);
      CLayoutField* field = view->GetLabelObject()->GetFieldAt(static_cast<int>(k));
      const auto* record = field ? dynamic_cast<const CGofLayFieldCodeData*>(field->GetData()) : nullptr;
      ASSERT_NE(record, nullptr);
      std::int32_t type = -1;
      ASSERT_TRUE(SymbologyToCodeType(families[row].cs.GetSymbology(), type));
      EXPECT_EQ(static_cast<std::int32_t>(record->GetValue(CGofLayFieldCodeData::CODE_ID)), type);
      EXPECT_EQ(field->GetVariable()->GetCodeStructureNumber(), static_cast<std::uint32_t>(structures[row]));
    }
    ExpectViewShowsDevice(view, Render("codes.qel", labels[l]), families[rowsOf[l][0]].name);
  }
}

// A logo made as the program makes one ("Neues Logo"), a clock at a time set in the property
// grid (the clock draws the time of its record, kept in the project, so view and device agree
// by construction), and the ellipse of the fields, a rectangle's round frame.
TEST_F(ViewDots, ALogoAClockAndARoundFrame) {
  app().NewProject(kDeviceVy);
  AddLogo();
  ResourceList logos;
  project().Doc().GetCurrentCombination()->ListResources(logos, kResourceLogo, true);
  const auto kopf = std::find_if(logos.begin(), logos.end(), [](const CHalvornResource* r) { return r->GetName() == u"Kopf"; });
  ASSERT_NE(kopf, logos.end());
  FieldMade logo{kLogo, Rect{3000, 3000, 20000, 14000}, {}};
  // A new logo field shows logo 1.
  if ((*kopf)->GetNumber() != 1) logo.properties = {{kPropLogoNumber, (*kopf)->GetNumber()}};
  LabelMade made;
  made.fields = {
      logo,
      {kClock, Rect{22000, 3000, 47000, 33000}, {}, 0, {{kPropHour, 10}, {kPropMinute, 8}, {kPropSecond, 37}}},
      {kRectangle, Rect{3000, 17000, 20000, 33000}, {kFrameRound}},
  };
  const std::uint32_t number = MakeLabel(made, "uhr.qel", false);
  OpenProject("uhr.qel");
  CQelView* view = OpenFromTree(number);
  ASSERT_NE(view, nullptr);
  const auto* clock = dynamic_cast<const CGofLayFieldClockData*>(view->GetLabelObject()->GetFieldAt(1)->GetData());
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->GetTime().hour, 10);
  EXPECT_EQ(clock->GetTime().minute, 8);
  EXPECT_EQ(clock->GetTime().second, 37);
  ExpectViewShowsDevice(view, Render("uhr.qel", number), "logo, clock, round frame");
}

// A label sent to a device and fetched into another project through the communication-server
// stand-in ("Import aus Geräten", everything loaded) shows as it prints.
TEST_F(ViewDots, ALabelAfterAFetchFromADevice) {
  setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
  ASSERT_TRUE(server.Start("[device VY1]\ncategory=2\nversion=20.00\n", dir.str()));
  LabelMade made;
  made.fields = {TextWith({kFrameNormal, kFillInverted}), {kRectangle, Rect{3000, 17000, 47000, 33000}, {kFrameRound}},
                 {kLine, Rect{5000, 25000, 45000, 26000}, {}}, {kSimpleText, Rect{28000, 3000, 47000, 14000}, {kRotateField}}};
  MakeLabel(made, "quelle.qel");
  {
    CHalvornDeviceVy* device = AddServedDevice();
    ASSERT_NE(device, nullptr);
    ResourceList labels, devices{device};
    project().Doc().ListResources(labels, kResourceLabel, false);
    ASSERT_EQ(labels.size(), 1u);
    CExportManager(&labels, &devices).Export(nullptr);
  }
  Restart();
  app().NewProject(kDeviceVy);
  ASSERT_NE(AddServedDevice(), nullptr);
  CRegistry(HKEY_CURRENT_USER).WriteDword(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings", u"LastSelectedImport", 1);
  CWizardSheet* sheet = nullptr;
  uitest::Script script;
  script.Then("device to fetch from",
              [&] { return (sheet = uitest::FindTop<CPshImport>()) && dynamic_cast<CPpgImportDevice*>(sheet->GetActivePage()); },
              [&] { sheet->PressNext(); });
  script.Then("fetched", [&] { return dynamic_cast<CPpgImportFinish*>(sheet->GetActivePage()) != nullptr; },
              [&] { sheet->PressFinish(); });
  script.Begin();
  Execute(cmd::kImportFromDevices);
  ASSERT_TRUE(script.Done());
  ResourceList fetched;
  project().Doc().ListResources(fetched, kResourceLabel, false);
  ASSERT_EQ(fetched.size(), 1u);
  const auto number = static_cast<std::uint32_t>(fetched[0]->GetNumber());
  {
    qeltest::AnswerFileDialogs files;
    files.Choose(File("geholt.qel"));
    Execute(cmd::kSaveProject);
  }
  OpenProject("geholt.qel");
  ExpectViewShowsDevice(OpenFromTree(number), Render("geholt.qel", number), "fetched");
}

}  // namespace
