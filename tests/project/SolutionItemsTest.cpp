// Project items and what enters a project: new items through their dialogs, deleting them,
// the label options, labels, fonts and code structures from files and folders with their
// number conflicts, the folder files a rebuild brings in, the label checks on load, the XML
// export of labels and the default code structures of each family.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SolutionFixture.h"
#include "codes/structures/CodeStructure.h"
#include "devres/FontconfigAtExit.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "platform/Process.h"
#include "project/SolutionDoc.h"

namespace {

using namespace solutiontest;

// A 16 x 4 device logo file.
const std::string kLogo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};

// The dialogs of new items, answered.
class ItemHost : public RecordingHost {
 public:
  // Changes the name but leaves attrs.ID alone, and notes the number the project proposed so that
  // a test can compare it with the number the label ends up with.
  bool AskNewLabel(DeviceType, int32_t number, qel::CLayoutAttrs& attrs, StdLayoutChoice&) override {
    attrs.NAME = u"Neu";
    askedNumber = number;
    return true;
  }
  bool ConvertLogo(int32_t number, CGofLogo& logo) override {
    return logo.SetData(reinterpret_cast<const std::uint8_t*>(kLogo.data()), kLogo.size(), number, u"Gemalt");
  }
  bool AskLabelOptions(const ResourceList&, bool, LabelOptionsAnswer& a) override {
    a = options;
    return true;
  }
  int32_t askedNumber = 0;
  LabelOptionsAnswer options;
};

// Works on a solution that is a member and talks to ItemHost instead of the base fixture's plain
// host. Tests set answers on items and read questions, hints and closed labels from there.
class SolutionItems : public SolutionTest {
 protected:
  // The base goes first because it installs the label codec that adding and saving labels rely on.
  void SetUp() override {
    SolutionTest::SetUp();
    solution.SetHost(&items);
    solution.SetClipboard(&clipboard);
  }
  // May be called again to go on with another family: the combination added last is the current
  // one, and the tests no longer use a reference from an earlier call.
  CCombination& NewProject(DeviceType type) {
    solution.AddCombination(std::make_unique<CCombination>(u"", u"p", type));
    return *solution.GetCombination();
  }
  // A label file of the family, number and name.
  std::string LabelFile(const std::string& name, DeviceType type, int32_t id, const std::u16string& title) {
    // A combination of its own lets the file belong to a family other than the project's and keeps
    // the label out of the project. It is declared before the label, so the label is destroyed
    // first.
    CCombination env(u"", u"e", type);
    qel::CLabel label(type, &env);
    qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = id;
    attrs.NAME = title;
    label.ApplyLayoutAttrs(attrs);
    const std::string path = Path(name);
    EXPECT_TRUE(label.SaveFile(U16(path)));
    return path;
  }
  std::string Report() const { return qel::Utf16ToUtf8(report); }

  // Declared before solution, so it is destroyed after it; the solution keeps a pointer to this
  // host.
  ItemHost items;
  CSolution solution;
  std::u16string report;
};

// Runs one number conflict through the possible answers, then offers labels of another family, and
// last imports a folder that mixes these situations with a broken file and a foreign extension.
TEST_F(SolutionItems, LabelFilesEnterUnderTheirNumberOrAsTheAnswerSays) {
  CCombination& c = NewProject(kDeviceVy);
  const std::string first = LabelFile("a.lay", kDeviceVy, 5, u"Fünf");
  const std::string second = LabelFile("b.lay", kDeviceVy, 5, u"Neu");
  // Number 5 is still free, so this file goes in without a question; the second file then collides
  // with it.
  ASSERT_TRUE(solution.AddLabelFile(U16(first), nullptr, nullptr, false));
  ASSERT_NE(c.FindResource(kResourceLabel, 5), nullptr);
  EXPECT_EQ(c.FindResource(kResourceLabel, 5)->GetName(), u"Fünf");

  struct Case {
    int answer;
    bool added;
    const char* line;
    int32_t number;  // where "Neu" lands; 0: nowhere
  };
  // The replacing case stands last: after it number 5 is called "Neu", and the question would no
  // longer name "Fünf". The answers are flags: Yes together with the new-number flag leaves 5
  // alone and moves the newcomer to 32, while Yes alone puts it in place of the old label.
  const std::vector<Case> cases = {
      {kReplaceNo, false, "\tIgnoriert\n\r\n", 0},
      {kReplaceCancelled, false, "\tIgnoriert\n\r\n", 0},
      {kReplaceYes | kReplaceNewNumber, true, "\tEingefügt:\tId: 5->32\r\n", 32},
      {kReplaceYes, true, "\tErsetzt:\tId: 5\r\n", 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    items.answers = {k.answer};
    items.questions.clear();
    report.clear();
    // The same solution serves each round, so the counters of the round before are cleared first.
    solution.ResetImportCounters();
    EXPECT_EQ(solution.AddLabel(U16(second), u"02: b.lay", nullptr, &report), k.added);
    ASSERT_EQ(items.questions.size(), 1u);
    EXPECT_NE(items.questions[0].find("existiert schon (Fünf), jetzt ersetzen?"), std::string::npos);
    // The name column is filled up to 30 characters before the tab: nine for "02: b.lay" and 21
    // blanks.
    EXPECT_EQ(Report(), std::string("02: b.lay") + std::string(21, ' ') + k.line);
    if (k.number) {
      EXPECT_EQ(c.FindResource(kResourceLabel, k.number)->GetName(), u"Neu");
    }
    // Deleting the resource also takes it out of the combination, so the next case again finds
    // number 5 as the one label held.
    if (k.number == 32) delete c.FindResource(kResourceLabel, 32);
  }
  // Of the four answers just the last one replaces a label. Ignoring the new label or giving it
  // another number leaves the old document open.
  EXPECT_EQ(items.closed.size(), 1u) << "the replaced label's document is closed";
  ResourceList labels;
  // The label at 32 was deleted and the one at 5 was replaced in place, so a single label remains.
  EXPECT_EQ(c.ListResources(labels, kResourceLabel, true), 1u);

  // Labels of another family: the hint until "Nicht mehr anzeigen" is ticked, never added.
  const std::string qo = LabelFile("q.lay", kDeviceQo, 7, u"Waage");
  // Two labels are offered per round. With the hint left on, each label brings one; once the first
  // hint is answered with "off", the second label is refused silently. The text checked below is
  // the one from the second round.
  for (bool off : {false, true}) {
    items.hints.clear();
    items.hintOff = off;
    qel::CLabel one(kDeviceQo, &c), two(kDeviceQo, &c);
    ASSERT_TRUE(one.LoadFile(U16(qo)));
    ASSERT_TRUE(two.LoadFile(U16(qo)));
    EXPECT_EQ(solution.AddLabels({&one, &two}, nullptr), 0);
    EXPECT_EQ(items.hints.size(), off ? 1u : 2u);
  }
  EXPECT_NE(items.hints[0].find("Modus von Etikett 'Waage' (Datei: ) [Qo-Ladenwaagenmodus] ist nicht mit "
                                "Projektmodus [Vy-Auszeichnermodus] kompatibel!"),
            std::string::npos)
      << items.hints[0];

  // A folder: the taken number refused, one added, the other family ignored, a broken file too.
  std::filesystem::create_directory(Path("in"));
  // The copy still carries number 5, which the project holds by now, so this is the folder's one
  // conflict and the single answer set below is enough.
  std::filesystem::copy_file(second, Path("in/a.lay"));
  std::filesystem::copy_file(qo, Path("in/c.LAY"));
  LabelFile("in/b.lay", kDeviceVy, 9, u"Neun");
  std::ofstream(Path("in/d.lay")) << "kaputt";
  std::ofstream(Path("in/e.txt")) << "kein Etikett";
  items.answers = {kReplaceNo};
  items.hintOff = true;
  messages.clear();
  report.clear();
  EXPECT_EQ(solution.AddLabelsFromFolder(U16(Path("in")), &report, nullptr), 1);
  EXPECT_NE(c.FindResource(kResourceLabel, 9), nullptr);
  ASSERT_GE(messages.count(), 1u);
  // The three ignored files are a.lay with its refused number, c.LAY of the other family and the
  // unreadable d.lay. That c.LAY is among them shows that the extension is matched in upper case
  // as well. The file e.txt is neither counted nor numbered.
  EXPECT_EQ(messages.text(messages.count() - 1), "1 Etikett(en) hinzugefügt, 3 ignoriert und 0x wurden ersetzt.");
  EXPECT_NE(Report().find("02: b.lay"), std::string::npos);
  EXPECT_EQ(Report().find("e.txt"), std::string::npos);
}

// A combination that refuses every new label called "Neu".
class RefusingCombination : public CCombination {
 public:
  RefusingCombination() : CCombination(u"", u"r", kDeviceVy) {}
  // Kind and name decide, so a label called "Alt" still enters the normal way and can be the one
  // to be replaced.
  bool AddResource(CHalvornResource* r, CHalvornResource** equal) override {
    if (r->GetKind() == kResourceLabel && r->GetName() == u"Neu") return false;
    return CCombination::AddResource(r, equal);
  }
};

// A replacement must not lose the old label when the combination refuses its successor: the old
// one has to be kept, or put back, until the new one is really in.
TEST_F(SolutionItems, AReplacedLabelStaysWhenTheNewOneIsRefused) {
  solution.AddCombination(std::make_unique<RefusingCombination>());
  CCombination& c = *solution.GetCombination();
  CHalvornLabel* old = AddLabel(c, 1, u"Alt");
  qel::CLabel label(kDeviceVy, &c);
  qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
  // The number of the label already held forces the replacement; with a free number the old label
  // would not be touched at all.
  attrs.ID = old->GetNumber();
  attrs.NAME = u"Neu";
  label.ApplyLayoutAttrs(attrs);
  EXPECT_FALSE(solution.AddLabelFile(u"", &label, nullptr, true));
  // Compares pointers: the very same object must still be registered, since its open document
  // refers to it.
  EXPECT_EQ(c.FindResource(kResourceLabel, attrs.ID), old);
  EXPECT_TRUE(items.closed.empty()) << "its document stays open";
}

// A Vy font of page index 3 (number 62), converted from an installed face.
std::unique_ptr<CVyFont> PageThreeFont() {
  auto font = std::make_unique<CVyFont>();
  LogicalFont face;
  face.faceName = u"DejaVu Sans";
  face.weight = 400;
  EXPECT_TRUE(font->CreateGdiFont(face, 80, 8000));
  font->SetName(u"Klein");
  // 62 is the number under which the Vy project is expected to file the font. The font itself
  // derives its page index, 3, and the value of GetFontNumber from it.
  font->SetFontNumber(62);
  CHalvornCorrelationTable table(1);
  table.Fill();
  // Zero is the result of a conversion that went well. The image that the tests compare byte by
  // byte with the stored files comes from this font.
  EXPECT_EQ(font->ConvertFromTrueType(&table, false, 32, 48, 0, nullptr), 0u);
  return font;
}

// The same font enters a Qo project and a Vy project. Qo files it under the value of
// GetFontNumber, Vy under 62, and the second half provokes conflicts on that 62.
TEST_F(SolutionItems, FontsTakeTheirPageNumberInTheVyFamiliesAndACancelStopsTheFolder) {
  std::unique_ptr<CVyFont> font = PageThreeFont();
  ASSERT_EQ(font->GetFontIndex(), 3);
  // Kept apart from 62 because both are needed below: this value names the device file and stands
  // in the font's record, while 62 is the resource number that questions and reports show.
  const int16_t word = font->GetFontNumber();
  const std::vector<std::uint8_t> image = font->GetImage();

  CCombination& qo = NewProject(kDeviceQo);
  ASSERT_TRUE(solution.AddFonts({font.get()}) == 1);
  auto* kept = dynamic_cast<CHalvornFont*>(qo.FindResource(kResourceFont, word));
  ASSERT_NE(kept, nullptr) << "a Qo project keeps the font's own number";
  EXPECT_EQ(Slurp(qel::Utf16ToUtf8(kept->GetFileLocation())), std::string(image.begin(), image.end()))
      << "a number beyond the device fonts' leaves the header's id word alone";

  CCombination& vy = NewProject(kDeviceVy);
  // The combination's own resources are built before the font arrives, so that the import meets a
  // complete Vy project, including the character-generator table looked into below.
  ASSERT_TRUE(vy.BuildDeviceResources(false, 0, 0));
  CHalvornFont* added = nullptr;
  solution.ResetImportCounters();
  ASSERT_TRUE(solution.AddFontFile(*font, &added));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetNumber(), 62);
  EXPECT_EQ(added->GetName(), u"Klein");
  // The file name follows the font's own number, not the resource number 62.
  EXPECT_EQ(added->GetFilePath(false), CHalvornFont::FontFilePath(u"", static_cast<std::uint16_t>(word)));
  EXPECT_EQ(Slurp(qel::Utf16ToUtf8(added->GetFileLocation())), std::string(image.begin(), image.end()));
  // The record is found by the resource number, and its font field holds the font's own number;
  // the two must match up or the project would refer to a font file of another name.
  const std::uint8_t* record = vy.GetZgr()->GetRecord(62);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(qel::ZgrRecordWord(record, qel::kZgrFont), word) << "the font's character-generator record";

  // A folder of three fonts of that page: the first question cancelled ends the import.
  std::filesystem::create_directory(Path("fonts"));
  // The three files have the same content, so each of them asks for number 62, which "Klein"
  // already holds.
  for (const char* name : {"fnt00001", "fnt00002", "fnt00003"})
    std::ofstream(Path("fonts/") + name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  items.answers = {kReplaceCancelled};
  // Cancelling differs from answering No: the remaining two files are not looked at, which shows
  // in the single question and the single report line.
  EXPECT_EQ(solution.AddFontsFromFolder(U16(Path("fonts")), true, &report), 0);
  EXPECT_EQ(items.questions.size(), 1u);
  EXPECT_EQ(items.questions[0], "Schrift mit Nummer 62 existiert schon (Klein), jetzt ersetzen?");
  EXPECT_EQ(Report(), "01: fnt00001                  \tIgnoriert\n\r\n");
  // Answered "Ja" with "Automatisch ID ändern" for all: each goes to the next free number.
  items.answers = {kReplaceYes | kReplaceNewNumber | kReplaceDontAskAgain};
  report.clear();
  // One answer serves three files because it carries the don't-ask-again flag. Were a second
  // question asked, the host would have no answer left and would cancel, and the count would stay
  // below 3.
  EXPECT_EQ(solution.AddFontsFromFolder(U16(Path("fonts")), true, &report), 3);
  // 62 stays with "Klein"; the search for a free number gives 60 to the first file, and 61 is
  // taken as well.
  EXPECT_NE(Report().find("Eingefügt:\tId: 62->60"), std::string::npos) << Report();
  EXPECT_NE(vy.FindResource(kResourceFont, 61), nullptr);
  EXPECT_EQ(messages.text(messages.count() - 1), "3 Schrift(en) hinzugefügt.");
}

TEST_F(SolutionItems, OlderCodeFilesAddTheStructuresOfTheFamily) {
  CCombination& c = NewProject(kDeviceVy);
  const std::string path = Path("codes.xml");
  // Four entries for four outcomes: a new number, a device type of another family, a number that
  // the first entry has just taken, and the number of a built-in structure. The Vy type is 4 here,
  // the same value the default structures carry.
  std::ofstream(path, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Codes>"
         "<CODE><Nummer>5</Nummer><Bezeichnung>Eins</Bezeichnung><Codetyp>300</Codetyp><Devicetyp>4</Devicetyp></CODE>"
         "<CODE><Nummer>6</Nummer><Bezeichnung>Waage</Bezeichnung><Codetyp>300</Codetyp><Devicetyp>2</Devicetyp></CODE>"
         "<CODE><Nummer>5</Nummer><Bezeichnung>Zwei</Bezeichnung><Codetyp>300</Codetyp><Devicetyp>4</Devicetyp></CODE>"
         "<CODE><Nummer>1031</Nummer><Bezeichnung>Std</Bezeichnung><Codetyp>300</Codetyp><Devicetyp>4</Devicetyp></CODE>"
         "</Codes>";
  // Creates the built-in structures first, so that number 1031 is already held by an internal
  // resource when the file is read.
  ASSERT_TRUE(c.BuildDeviceResources(true, 0, 0));
  // One answer is enough: the entry for 1031 is refused without a question, and the one of another
  // family is ignored before its number matters.
  items.answers = {kReplaceYes};
  // The result counts additions and replacements together: "Eins" was added and "Zwei" replaced
  // it, which makes 2 although one structure remains.
  EXPECT_EQ(solution.ImportOldCodeFile(U16(path), &report, nullptr), 2);
  EXPECT_EQ(items.questions, std::vector<std::string>{"Codestruktur mit Nummer 5 existiert schon (Eins), jetzt ersetzen?"});
  EXPECT_EQ(Report(), "01: Eins                      \tEingefügt:\tId: 5\r\n"
                      "02: Waage                     \tIgnoriert\n\r\n"
                      "03: Zwei                      \tErsetzt:\tId: 5\r\n"
                      "04: Std                       \tIgnoriert:\tInterne Ressource\n\r\n");
  EXPECT_EQ(messages.text(messages.count() - 1), "2 Codestruktur(en) hinzugefügt.");
  auto* code = static_cast<CHalvornCode*>(c.FindResource(kResourceCode, 5));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetName(), u"Zwei");
  CCodeStructure back;
  // The stored XML must be in the current form, not the old file's elements, so it is read back
  // through the structure class.
  ASSERT_TRUE(back.LoadXmlString(code->GetXml()));
  EXPECT_EQ(back.GetNumber(), 5);
  EXPECT_EQ(c.FindResource(kResourceCode, 6), nullptr);
}

TEST_F(SolutionItems, NewItemsComeFromTheirDialogs) {
  CCombination& c = NewProject(kDeviceVy);
  CHalvornLabel* label = nullptr;
  ASSERT_TRUE(solution.NewItem(kResourceLabel, false, &label));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetName(), u"Neu");
  // The dialog left the proposed number unchanged, so the label must have been filed under exactly
  // that number.
  EXPECT_EQ(label->GetNumber(), items.askedNumber);
  EXPECT_EQ(c.FindResource(kResourceLabel, items.askedNumber), label);

  // The first logo of an empty project gets number 1. The host draws it through ConvertLogo, and
  // its file must hold exactly the bytes handed over there.
  ASSERT_TRUE(solution.NewItem(kResourceLogo, false, nullptr));
  auto* logo = dynamic_cast<CHalvornLogo*>(c.FindResource(kResourceLogo, 1));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetName(), u"Gemalt");
  EXPECT_EQ(Slurp(qel::Utf16ToUtf8(logo->GetFileLocation())), kLogo);
  // Without a dialog there is no new item.
  CSolution bare;
  // There is a combination but no host, so the missing dialogs are the reason that nothing is
  // created.
  bare.AddCombination(std::make_unique<CCombination>(u"", u"b", kDeviceVy));
  for (ResourceKind kind : {kResourceLabel, kResourceLogo, kResourceFont, kResourceDevice, kResourceAny})
    EXPECT_FALSE(bare.NewItem(kind, false, nullptr)) << kind;

  // Devices are named after the highest "Gerät" number.
  struct Case {
    DeviceType type;
    // Whether the device is created as a CHalvornDeviceQo, which is the case for Fe2 too.
    bool qo;
  };
  for (const Case& k : {Case{kDeviceVy, false}, Case{kDeviceRy, false}, Case{kDeviceQo, true}, Case{kDeviceFe2, true}}) {
    CCombination& d = NewProject(k.type);
    // Just "Gerät1" and "Gerät7" count for the next name: "Kasse9" has another beginning and
    // "Gerät" has no number. The highest is 7, so the next device is called "Gerät8".
    for (const char16_t* name : {u"Gerät1", u"Gerät7", u"Kasse9", u"Gerät"}) {
      std::unique_ptr<CHalvornDevice> made = solution.CreateDevice(false, nullptr);
      made->SetName(name);
      // The combination takes over the device; a CreateDevice result that is not added is simply
      // destroyed by its unique_ptr.
      ASSERT_TRUE(d.AddResource(made.release(), nullptr));
    }
    const std::u16string text = u"Theke";
    std::unique_ptr<CHalvornDevice> device = solution.CreateDevice(true, &text);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), u"Gerät8 (Theke)");
    // Still 8, because the device created just before was not added to the project.
    EXPECT_EQ(solution.CreateDevice(true, nullptr)->GetName(), u"Gerät8");
    auto* qo = dynamic_cast<CHalvornDeviceQo*>(device.get());
    EXPECT_EQ(qo != nullptr, k.qo) << k.type;
    if (qo) {
      EXPECT_EQ(qo->PYM_STORE, 1);
    }
    // The resource number is independent of the number in the name: four devices are held, so the
    // next one is 5 although it is called "Gerät8".
    EXPECT_EQ(device->GetNumber(), 5);
  }
}

// Goes through the barriers in turn: a used item, built-in items, a No to the question, and at
// last a Yes. Each refusal must leave the project as it was.
TEST_F(SolutionItems, DeletingSparesBuiltInAndUsedItems) {
  CCombination& c = NewProject(kDeviceVy);
  ASSERT_TRUE(solution.BuildDeviceResources(true));
  ASSERT_TRUE(solution.NewItem(kResourceLogo, false, nullptr));
  ASSERT_TRUE(solution.NewItem(kResourceLogo, false, nullptr));
  CHalvornResource* used = c.FindResource(kResourceLogo, 1);
  auto* free = dynamic_cast<CHalvornLogo*>(c.FindResource(kResourceLogo, 2));
  CHalvornLabel* label = AddLabel(c, 1, u"Preis");
  // A label registered as user is what makes logo 1 undeletable; logo 2 has no user.
  used->AddUser(label);
  // The path is noted now because the logo no longer exists when the test looks for its file.
  const std::string file = qel::Utf16ToUtf8(free->GetFileLocation());
  ASSERT_TRUE(std::filesystem::exists(file));

  ResourceList list = {used, free};
  // One used item blocks the whole list, so the unused logo 2 stays too. The user is not asked
  // anything, which the check on the questions further down confirms.
  EXPECT_FALSE(solution.DeleteItems(list, nullptr));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Einigen Ressourcen sind Layouts zugeordnet und können somit nicht gelöscht werden!");
  EXPECT_EQ(c.FindResource(kResourceLogo, 2), free);

  ResourceList builtIn;
  c.ListResources(builtIn, kResourceCode, true);
  ASSERT_FALSE(builtIn.empty());
  // DeleteItems works on the caller's list and drops the built-in resources from it. What is left
  // here is empty, so it returns false without a question.
  EXPECT_FALSE(solution.DeleteItems(builtIn, nullptr));
  EXPECT_TRUE(builtIn.empty());
  EXPECT_TRUE(items.questions.empty()) << "nothing left to ask about";

  // The list is filled anew because DeleteItems may have changed it.
  list = {free};
  items.yesNo = false;
  EXPECT_FALSE(solution.DeleteItems(list, nullptr));
  EXPECT_EQ(c.FindResource(kResourceLogo, 2), free);
  items.yesNo = true;
  EXPECT_TRUE(solution.DeleteItems(list, nullptr));
  // The same text twice: once for the No and once for the Yes. A single item is asked for by name.
  EXPECT_EQ(items.questions, (std::vector<std::string>(2, "Wollen Sie wirklich die Ressource 'Gemalt' löschen?")));
  EXPECT_EQ(c.FindResource(kResourceLogo, 2), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file)) << "its device file goes with it";

  // Several labels are asked for by count; an open one is closed without saving.
  AddLabel(c, 2, u"Zwei");
  list.clear();
  c.ListResources(list, kResourceLabel, true);
  items.closed.clear();
  EXPECT_TRUE(solution.DeleteItems(list, nullptr));
  EXPECT_EQ(items.questions.back(), "Wollen Sie wirklich 2 Ressourcen löschen?");
  // The host gets the label numbers given to AddLabel. It is told of both labels although it has
  // none open; telling which are open is left to the host.
  EXPECT_EQ(items.closed, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(c.CountResources(kResourceLabel, true), 0u);
}

TEST_F(SolutionItems, LabelOptionsChangeOneLabelWholeAndSeveralOnlyInTheirSending) {
  CCombination& c = NewProject(kDeviceVy);
  CHalvornLabel* a = AddLabel(c, 1, u"A");
  CHalvornLabel* b = AddLabel(c, 2, u"B");
  // The answer holds a name and values other than zero, so that it shows which of them a call
  // takes over and which it leaves.
  items.options = {u"Anders", 1, 0, 2, 1, 3};
  ASSERT_TRUE(solution.ShowLabelOptions({a, b}, false));
  for (CHalvornLabel* l : {a, b}) {
    // With two labels selected the print settings end up at 0 despite the answer's values, and the
    // names stay as they are.
    EXPECT_EQ(l->PRINTSENDD, 0);
    EXPECT_EQ(l->PRINTIMMED, 0);
    EXPECT_EQ(l->PRINTCOUNT, 0);
  }
  EXPECT_EQ(a->GetName(), u"A");
  // With true as second argument the new name goes into the send name alone; the same answer with
  // false below changes the label's real name.
  ASSERT_TRUE(solution.ShowLabelOptions({b}, true));
  EXPECT_EQ(b->PRINTIMMED, 1);
  EXPECT_EQ(b->PRINTACTIV, 1) << "immediate print activates the label";
  EXPECT_EQ(b->PRINTCOUNT, 3);
  EXPECT_EQ(b->GetSendName(), u"Anders");
  EXPECT_EQ(b->GetName(), u"B") << "display values only";
  ASSERT_TRUE(solution.ShowLabelOptions({b}, false));
  EXPECT_EQ(b->GetName(), u"Anders");
}

// Checks three effects of the document's item operations: whether the project counts as modified,
// how often the tree is rebuilt and whether a label is opened. It uses a document of its own, not
// the fixture's solution.
TEST_F(SolutionItems, DocumentFollowsEachItemOperationAsItRequires) {
  qel::CSolutionDoc doc;
  doc.SetHost(&items);
  CCombination* c = doc.AddCombination(kDeviceVy);
  CHalvornLabel* label = AddLabel(*c, 1, u"A");
  struct Row {
    const char* what;
    // Runs in the loop, not while the table is built, so each row finds the project as the rows
    // before it left it.
    std::function<bool()> run;
    bool result, modified;
    int trees;
    size_t opened;
  };
  ResourceList one = {label};
  // The order matters: "delete" destroys the label that the list "one" points to, so no later row
  // may use that list. The last row passes an empty list of its own.
  const std::vector<Row> rows = {
      {"new label", [&] { return doc.NewItem(kResourceLabel, false); }, true, true, 1, 1},
      {"new logo", [&] { return doc.NewItem(kResourceLogo, false); }, true, true, 1, 0},
      {"new font without dialog", [&] { return doc.NewItem(kResourceFont, false); }, false, false, 0, 0},
      {"edit a label: opened, nothing to rebuild", [&] { return doc.EditItem(one), true; }, true, false, 1, 1},
      {"label options", [&] { return doc.ShowItemProperties(one, false); }, true, true, 1, 0},
      {"delete", [&] { ResourceList l = one; return doc.DeleteItems(l, nullptr); }, true, true, 1, 0},
      {"delete nothing", [&] { ResourceList l; return doc.DeleteItems(l, nullptr); }, false, false, 0, 0},
  };
  for (const Row& row : rows) {
    // Flag, counter and list are cleared before each row, so that the checks see the effect of
    // this operation alone.
    doc.SetModifiedFlag(false);
    items.trees = 0;
    items.opened.clear();
    EXPECT_EQ(row.run(), row.result) << row.what;
    EXPECT_EQ(doc.IsModified(), row.modified) << row.what;
    EXPECT_EQ(items.trees, row.trees) << row.what;
    EXPECT_EQ(items.opened.size(), row.opened) << row.what;
  }
  // Without a project a new label asks for one first, and goes on whatever the answer.
  doc.DeleteContents();
  messages.clear();
  messages.Answer(qel::IDNO);
  // The question was answered with No, so there is no combination that could take the label, and
  // the call returns false.
  EXPECT_FALSE(doc.NewItem(kResourceLabel, false));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Sie haben noch kein Projekt angelegt! Wollen Sie eins anlegen?");
}

// Rebuilds a combination that is not the solution's current one. The logos found in its folder
// must land in it, while the solution keeps its own combination.
TEST_F(SolutionItems, ARebuildAddsTheFoldersFilesToTheCombinationItRebuilds) {
  CCombination& current = NewProject(kDeviceVy);
  std::filesystem::create_directory(Path("other"));
  std::ofstream(Path("other/icn00003"), std::ios::binary) << kLogo;
  std::ofstream(Path("other/icn00004"), std::ios::binary) << kLogo;
  // Belongs to the test, not to the solution; the solution is merely lent to the rebuild below to
  // bring in the folder's files.
  CCombination other(U16(Path("other")), u"o", kDeviceVy);
  // Number 4 is held by a resource that points to the folder's file icn00004, so the rebuild must
  // not bring that file in a second time or ask about it.
  auto* held = new CHalvornLogo;
  held->SetNumber(4);
  held->SetName(u"Eigen");
  held->SetFileName(u"icn00004");
  ASSERT_TRUE(other.AddResource(held, nullptr));
  ASSERT_TRUE(other.BuildDeviceResources(&solution, false, 0, 0));
  CHalvornResource* logo = other.FindResource(kResourceLogo, 3);
  ASSERT_NE(logo, nullptr);
  // The file brings no name of its own, so the name is made from the number, written with two
  // digits.
  EXPECT_EQ(logo->GetName(), u"Logo 03");
  EXPECT_EQ(other.FindResource(kResourceLogo, 4), held) << "a number held keeps its resource, unasked";
  EXPECT_EQ(held->GetName(), u"Eigen");
  EXPECT_TRUE(items.questions.empty());
  EXPECT_EQ(current.CountResources(kResourceLogo, true), 0u) << "nothing lands in the current combination";
  // Whatever the solution had to switch for the rebuild, its own combination must be current again
  // afterwards.
  EXPECT_EQ(solution.GetCombination(), &current);
  EXPECT_TRUE(std::filesystem::exists(Path("other/icn00003"))) << "the clean-up keeps the added logo's file";
}

// Counts the label checks a load runs.
class CountingSolution : public CSolution {
 public:
  // Notes how many labels each call covers and then runs the real check. A null list means all
  // labels of the current combination, so one call on load with two labels leaves {2}.
  bool ExamineLabels(const ResourceList* labels) override {
    examined.push_back(labels ? labels->size() : GetCombination()->CountResources(kResourceLabel, true));
    return CSolution::ExamineLabels(labels);
  }
  std::vector<size_t> examined;
};

TEST_F(SolutionItems, LabelsAreExaminedOnLoadOnlyWhenAskedAndNotInPreview) {
  CCombination& c = NewProject(kDeviceVy);
  AddLabel(c, 1, u"A");
  AddLabel(c, 2, u"B");
  const std::string path = Path("scan.qel");
  ASSERT_TRUE(solution.Save(U16(path)));
  // The defaults are shared by the whole process, so the value is noted here and put back after
  // the loop.
  qel::CDefaultAttributes& defaults = qel::QelGetDefaults();
  const bool before = defaults.ScanOnLoad;
  struct Case {
    bool scan, preview;
    std::vector<size_t> examined;
  };
  // The labels are checked just in the third case. The second one shows that preview mode wins
  // over the setting.
  for (const Case& k : {Case{false, false, {}}, Case{true, true, {}}, Case{true, false, {2}}}) {
    defaults.ScanOnLoad = k.scan;
    items.preview = k.preview;
    // A fresh solution per case, so the list of checks starts empty and nothing remains from the
    // load before.
    CountingSolution loaded;
    loaded.SetHost(&items);
    ASSERT_TRUE(loaded.Load(U16(path)));
    EXPECT_EQ(loaded.examined, k.examined) << k.scan << k.preview;
  }
  defaults.ScanOnLoad = before;
  EXPECT_FALSE(CSolution().ExamineLabels(nullptr)) << "without a combination";
}

TEST_F(SolutionItems, LabelsAreExportedAsXmlIntoOneFolderAskedOnce) {
  qel::CSolutionDoc doc;
  doc.SetHost(&items);
  CCombination* c = doc.AddCombination(kDeviceVy);
  ResourceList list = {AddLabel(*c, 1, u"Preis"), AddLabel(*c, 2, u"../böse"), AddLabel(*c, 3, u"Drei")};
  list.insert(list.begin() + 1, c->GetResources().front());  // not a label: skipped
  // Cancelled: nothing written.
  doc.SaveLabelsAsXml(&list);
  // The folder is asked for once even though the dialog is cancelled; no second question follows
  // for the next label.
  EXPECT_EQ(items.browsed, 1);
  std::filesystem::create_directory(Path("xml"));
  items.chosen = U16(Path("xml"));
  items.browsed = 0;
  doc.SaveLabelsAsXml(&list);
  // One question serves the three labels; the chosen folder applies to the whole list.
  EXPECT_EQ(items.browsed, 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Path("xml"))) names.push_back(e.path().filename().string());
  // A directory listing has no fixed order. The names begin with the label number, so sorting
  // brings them into the order of the labels.
  std::sort(names.begin(), names.end());
  // The extra resource was inserted at position 1, so the label "Preis" is still the first entry.
  const auto* first = static_cast<CHalvornLabel*>(list[0]);
  const std::string number = qel::Utf16ToUtf8(first->GetNumberText());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].substr(names[0].find('-')), "-Preis.xml");
  // The two dots and the slash of "../" each become an underscore, so the file stays in the chosen
  // folder.
  EXPECT_EQ(names[1].substr(names[1].find('-')), "-___böse.xml") << "the name leads nowhere else";
  EXPECT_EQ(names[0], number + "-Preis.xml");
  for (const std::string& n : names) {
    // xmllint must be installed on the machine running the test; it ends with 0 when the file is
    // well-formed, which also covers the umlaut in the content.
    const pid_t lint = plat::StartProcess("xmllint", {"--noout", Path("xml/" + n)});
    ASSERT_GT(lint, 0);
    EXPECT_EQ(plat::WaitProcess(lint), 0) << n;
  }
  std::u16string stored;
  // The folder is remembered for the next export and is stored with a slash at the end, although
  // the dialog returned it without one.
  ASSERT_TRUE(qel::CRegistry(qel::HKEY_CURRENT_USER).ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"SAVEXMLTO", stored));
  EXPECT_EQ(stored, U16(Path("xml") + "/"));
}

TEST(DefaultCodeStructures, ExactTextPerFamily) {
  const std::string name = "Standard Codestruktur für Codefeld ";
  struct Case {
    DeviceType type;
    int32_t number;
    // The position within the family's code fields, which goes into the names and, for some
    // families, the default value. For Vy 1031 to 1035 are 1 to 5, so 1212 is 7.
    int i;
    std::string xml;
  };
  // The whole text is compared, so blanks count too, such as the one after the 2 in the Thailand
  // structure. Vy and the printer fill the value with twelve times the digit i, Thailand has a
  // fixed value, and Ry has a CODELENGTH and no inner elements.
  const std::vector<Case> cases = {
      {kDeviceVy, 1031, 1,
       "<CODESTRUCTURE NUMMER=\"1031\" BEZEICHNUNG=\"" + name + "1\" KOMMENTAR=\"" + name +
           "1 (VY)\" CODETYP=\"300\" DEVICETYP=\"4\"><AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"111111111111\">"
           "</AUFBAUVORSCHRIFT><AUFBAUVORSCHRIFT CODEINHALT=\"99\" WERT=\"\"></AUFBAUVORSCHRIFT></CODESTRUCTURE>"},
      {kDeviceLabelPrinter, 1212, 7,
       "<CODESTRUCTURE NUMMER=\"1212\" BEZEICHNUNG=\"" + name + "7\" KOMMENTAR=\"" + name +
           "7 (Printer)\" CODETYP=\"300\" DEVICETYP=\"64\"><AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"777777777777\">"
           "</AUFBAUVORSCHRIFT><AUFBAUVORSCHRIFT CODEINHALT=\"99\" WERT=\"\"></AUFBAUVORSCHRIFT></CODESTRUCTURE>"},
      {kDeviceTzaThailand, 1236, 1,
       "<CODESTRUCTURE NUMMER=\"1236\" BEZEICHNUNG=\"" + name + "1\" KOMMENTAR=\"" + name +
           "1 (QO)\" CODETYP=\"302\" DEVICETYP=\"2\"><AUFBAUVORSCHRIFT CODEINHALT=\"16\" WERT=\"\">"
           "</AUFBAUVORSCHRIFT><AUFBAUVORSCHRIFT CODEINHALT=\"2 \" WERT=\"1234567890123\"></AUFBAUVORSCHRIFT>"
           "</CODESTRUCTURE>"},
      {kDeviceRy, 1110, 1,
       "<CODESTRUCTURE NUMMER=\"1110\" BEZEICHNUNG=\"" + name + "1\" KOMMENTAR=\"" + name +
           "1 (RY)\" CODETYP=\"300\" DEVICETYP=\"256\" CODELENGTH=\"13\"></CODESTRUCTURE>"},
  };
  for (const Case& k : cases) {
    const std::u16string xml = CCombination::DefaultCodeStructureXml(k.type, k.number, k.i);
    EXPECT_EQ(qel::Utf16ToUtf8(xml), k.xml) << k.type << " " << k.number;
    CCodeStructure read;
    // Exact text alone is not enough: the structure class must accept it, as it reads the same XML
    // in a project.
    EXPECT_TRUE(read.LoadXmlString(xml)) << k.type;
  }
  // What a combination holds after two rebuilds: one of each, an edited one as edited.
  const std::vector<std::pair<DeviceType, std::vector<int32_t>>> families = {
      {kDeviceVy, {1031, 1032, 1033, 1034, 1035, 1211, 1212}},
      {kDeviceFe2, {1031, 1236}},
      {kDeviceRy, {1110, 1111, 1112}},
  };
  for (const auto& [type, numbers] : families) {
    CCombination c(u"", u"c", type);
    ASSERT_TRUE(c.BuildDeviceResources(false, 0, 0));
    // A text that no default has, so the check at the end shows whether the second rebuild wrote
    // over the edited structure.
    static_cast<CHalvornCode*>(c.FindResource(kResourceCode, numbers[0]))->SetXml(u"<CODESTRUCTURE NUMMER=\"x\"/>");
    ASSERT_TRUE(c.BuildDeviceResources(false, 0, 0));
    ResourceList codes;
    c.ListResources(codes, kResourceCode, true);
    std::vector<int32_t> held;
    for (const CHalvornResource* r : codes) held.push_back(r->GetNumber());
    // The order of the list is not part of what is checked. A structure added twice would still
    // show, since the sorted numbers are compared as a whole.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, numbers) << type;
    EXPECT_EQ(static_cast<CHalvornCode*>(c.FindResource(kResourceCode, numbers[0]))->GetXml(),
              u"<CODESTRUCTURE NUMMER=\"x\"/>");
  }
}

}  // namespace
