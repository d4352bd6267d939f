// The shell's logic without a window: the version decode, the command line, the frame's
// command table and the road of a command, the new-project choices, the recent files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <string>
#include <vector>

#include "app/AppVersion.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/LabelFileSniff.h"
#include "app/LineCommand.h"
#include "app/RecentFileList.h"
#include "foundation/TextConv.h"
#include "project/SolutionNewChoice.h"
#include "tests/support/TempDir.h"

namespace {

using namespace qel;

TEST(AppVersion, DecodesTheFourParts) {
  TYAppVersion v = DecodeVersion(u"5,24,9147,239");
  EXPECT_EQ(v.major, 5);
  EXPECT_EQ(v.minor, 24);
  EXPECT_EQ(v.build, 239);
  EXPECT_EQ(v.buildDate.tm_year + 1900, 2013);
  EXPECT_EQ(v.buildDate.tm_mon, 4);  // May
  EXPECT_EQ(v.buildDate.tm_mday, 27);
  EXPECT_EQ(FormatAboutText(v), "Qelstudio\n\nVersion 5.24 Build 239\nMontag, 27. Mai 2013");
  // Two parts: date code 0 is the day before 1 January 2004, build 0.
  v = DecodeVersion(u"5,24");
  EXPECT_EQ(v.build, 0);
  EXPECT_EQ(v.buildDate.tm_year + 1900, 2003);
  EXPECT_EQ(v.buildDate.tm_mon, 11);
  EXPECT_EQ(v.buildDate.tm_mday, 31);
  EXPECT_EQ(FormatAboutText(DecodeVersion(u"1,2,4001,150")), "Qelstudio\n\nVersion 1.02 Build 150\nDienstag, 1. Januar 2008");
}

CLineCommand Parse(std::vector<std::string> args) {
  std::vector<std::u16string> wide;
  for (auto& a : args) wide.push_back(Utf8ToUtf16(a));
  CLineCommand c;
  c.Parse(wide);
  return c;
}

TEST(LineCommand, SwitchesAndTheirParameters) {
  CLineCommand c = Parse({"-IMPDATA", "d.txt", "/print", "P1", "a.lay"});
  EXPECT_TRUE(c.dataFlag);
  EXPECT_EQ(c.dataFile, u"d.txt");
  EXPECT_TRUE(c.printFlag);
  EXPECT_EQ(c.printerName, u"P1");
  EXPECT_EQ(c.fileName, u"a.lay");
  EXPECT_TRUE(c.openFile);
  // A file before the last known switch's parameter is not opened.
  c = Parse({"a.lay", "PRINT_X", "/PRINT", "P1"});
  EXPECT_FALSE(c.openFile);
  // The printer name never becomes the project file, in either order.
  for (const auto& args : {std::vector<std::string>{"/PROJECT", "p.qel", "/PRINT", "P1"},
                           std::vector<std::string>{"/PRINT", "P1", "/PROJECT", "p.qel"}}) {
    c = Parse(args);
    EXPECT_EQ(c.projectFile, u"p.qel");
    EXPECT_EQ(c.printerName, u"P1");
  }
  // A switch without a parameter leaves the pending one in place.
  c = Parse({"/IMPVY", "/PREVIEW", "a.txt", "/ZQ"});
  EXPECT_EQ(c.vyNetFile, u"a.txt");
  EXPECT_TRUE(c.previewFlag);
  EXPECT_EQ(c.deviceType, 1);
  c = Parse({"/IMPDATA", "d.txt", "/NODATA", "/WINSIZE_X", "abc", "/winsize_y", "480px"});
  EXPECT_FALSE(c.dataFlag);
  EXPECT_EQ(c.dataFile, u"d.txt");
  EXPECT_EQ(c.windowWidth, 0);
  EXPECT_EQ(c.windowHeight, 480);
  // A path that begins with "/" is a file, not a switch.
  c = Parse({"/home/u/Laden.qel"});
  EXPECT_EQ(c.fileName, u"/home/u/Laden.qel");
  EXPECT_TRUE(c.openFile);
  c = Parse({"/preview", "/tmp/a.lay"});
  EXPECT_TRUE(c.previewFlag);
  EXPECT_EQ(c.fileName, u"/tmp/a.lay");
}

TEST(FrameCommands, EnableRulesByProject) {
  struct Case {
    int id;
    bool none, vy, qo, ry, fe2;
  };
  const Case cases[] = {
      {cmd::kNewProject, true, true, true, true, true},
      {cmd::kNewLabel, true, true, true, true, true},  // offers a project without one
      {cmd::kNewCodeStructure, false, true, true, true, true},
      {cmd::kNewFont, false, true, false, false, false},
      {cmd::kImportFromDevices, false, true, true, false, false},
      {cmd::kDeleteInDevices, false, true, true, false, false},
      {cmd::kVariableView, false, false, false, true, false},
      {cmd::kNuxDevices, false, true, false, true, false},
      {cmd::kProjectDelete, true, true, true, true, true},
      {cmd::kSaveProjectAs, false, true, true, true, true},
  };
  auto state = [](DeviceType t) { return ProjectState{t != 0, t, false, t != 0}; };
  for (const Case& c : cases) {
    const FrameCommand* f = FindFrameCommand(c.id);
    ASSERT_NE(f, nullptr) << c.id;
    EXPECT_EQ(FrameCommandEnabled(f->rule, state(0)), c.none) << c.id;
    EXPECT_EQ(FrameCommandEnabled(f->rule, state(2)), c.vy) << c.id;
    EXPECT_EQ(FrameCommandEnabled(f->rule, state(1)), c.qo) << c.id;
    EXPECT_EQ(FrameCommandEnabled(f->rule, state(8)), c.ry) << c.id;
    EXPECT_EQ(FrameCommandEnabled(f->rule, state(16)), c.fe2) << c.id;
  }
  // A project without devices has nothing to fetch from or delete in.
  for (DeviceType t : {1, 2, 6})
    for (int id : {cmd::kImportFromDevices, cmd::kDeleteInDevices})
      EXPECT_FALSE(FrameCommandEnabled(FindFrameCommand(id)->rule, ProjectState{true, t, false, false})) << id;
  EXPECT_FALSE(FrameCommandEnabled(FindFrameCommand(cmd::kSaveProject)->rule, state(2)));
  EXPECT_TRUE(FrameCommandEnabled(FindFrameCommand(cmd::kSaveProject)->rule, ProjectState{true, 2, true}));
}

// A stop that records what reached it and handles a set of ids.
struct Stop : CCommandStop {
  std::vector<int> handles;
  std::vector<int> executed;
  bool OnCmdMsg(int id, CommandUi* update) override {
    if (std::find(handles.begin(), handles.end(), id) == handles.end()) return false;
    if (update) update->enabled = true;
    else executed.push_back(id);
    return true;
  }
};

TEST(CommandRouter, PaneFirstThenFrameTableThenLabelView) {
  Stop pane, view, doc, frame, app;
  pane.handles = {cmd::kProjectDelete};
  view.handles = {cmd::kProjectDelete, cmd::kNewLabel, cmd::kEditUndo};
  doc.handles = {cmd::kCloseLabel};
  app.handles = {cmd::kAppAbout};
  CCommandStop* activePane = nullptr;
  CCommandStop* activeView = nullptr;
  std::vector<int> table;
  CCommandRouter r;
  r.activePane = [&] { return activePane; };
  r.activeLabelView = [&] { return activeView; };
  r.activeLabelDoc = [&]() -> CCommandStop* { return activeView ? &doc : nullptr; };
  r.frameRest = &frame;
  r.application = &app;
  r.projectState = [] { return ProjectState{}; };
  r.runFrameCommand = [&](int id) { table.push_back(id); };

  // The table takes precedence over the label view: "Löschen" of the project tree reaches
  // the view never, and without the project pane does nothing but stays enabled.
  activeView = &view;
  EXPECT_TRUE(r.Execute(cmd::kProjectDelete));
  EXPECT_TRUE(r.Update(cmd::kProjectDelete).enabled);
  EXPECT_TRUE(view.executed.empty());
  EXPECT_EQ(table, std::vector<int>{cmd::kProjectDelete});
  // With the project pane active it goes there.
  activePane = &pane;
  EXPECT_TRUE(r.Execute(cmd::kProjectDelete));
  EXPECT_EQ(pane.executed, std::vector<int>{cmd::kProjectDelete});
  activePane = nullptr;
  // Label commands need a label view; a command nobody handles is disabled.
  EXPECT_TRUE(r.Update(cmd::kEditUndo).enabled);
  EXPECT_TRUE(r.Update(cmd::kCloseLabel).enabled);
  activeView = nullptr;
  EXPECT_FALSE(r.Update(cmd::kEditUndo).enabled);
  EXPECT_FALSE(r.Update(cmd::kCloseLabel).enabled);
  EXPECT_FALSE(r.Execute(cmd::kEditUndo));
  // Without a project the table's project commands are disabled, "new label" is not.
  EXPECT_FALSE(r.Update(cmd::kNewCodeStructure).enabled);
  EXPECT_TRUE(r.Update(cmd::kNewLabel).enabled);
  EXPECT_TRUE(r.Update(cmd::kAppAbout).enabled);
}

TEST(SolutionNewChoice, TypeAndRowsFollowTheMask) {
  struct Case {
    DeviceType stored;
    DeviceTypeMask mask;
    DeviceType expected;
  };
  const Case cases[] = {{2, 0xFFFF, 2}, {1, 2 | 4 | 8, 2}, {6, 4, 6}, {2, 0x40, 64}, {1, 0, 256},
                        {128, 0xFF, 128}, {16, 1 | 4, 1}, {8, 4 | 8, 8}};
  for (const Case& c : cases) EXPECT_EQ(ValidateSolutionType(c.stored, c.mask), c.expected) << c.stored << " " << c.mask;

  SolutionNewRows industry = ArrangeSolutionNew(2 | 4 | 8);
  EXPECT_TRUE(industry.vy && industry.labelPrinter && industry.ry);
  EXPECT_FALSE(industry.qo || industry.fe2);
  EXPECT_TRUE(industry.qoEntries.empty());
  SolutionNewRows korea = ArrangeSolutionNew(0x40);
  ASSERT_EQ(korea.qoEntries.size(), 1u);
  EXPECT_EQ(korea.qoEntries[0].first, u"TZA Korea");
  EXPECT_EQ(korea.qoEntries[0].second, 64);
  EXPECT_TRUE(korea.qo);
  EXPECT_EQ(ArrangeSolutionNew(0xFFFF).qoEntries.size(), 4u);

  qeltest::TempDir dir;
  EXPECT_EQ(LoadLastCreatedType(), 2);
  SaveLastCreatedType(128);
  EXPECT_EQ(LoadLastCreatedType(), 128);
}

TEST(RecentFileList, FourNewestFirstAcrossARestart) {
  qeltest::TempDir dir;
  CRecentFileList list;
  for (const char16_t* p : {u"/a.qel", u"/b.qel", u"/c.qel", u"/d.qel", u"/e.qel", u"/B.QEL"}) list.Add(p);
  list.Save();
  CRecentFileList again;
  again.Load();
  EXPECT_EQ(again.Entries(), (std::vector<std::u16string>{u"/B.QEL", u"/e.qel", u"/d.qel", u"/c.qel"}));
}

}  // namespace

namespace {
using namespace qel;

TEST(LabelFileSniff, BothFormsOfTheMark) {
  qeltest::TempDir dir;
  struct Case {
    std::string bytes;
    bool label;
    DeviceType type;
  };
  const std::string narrow = std::string("\x04KAXI\x01\x00\x00\x00\x06\x00\x00\x00", 13);
  const std::string wide = std::string("\xFF\xFE\xFF\x04K\0A\0X\0I\0\x02\0\0\0\x08\0\0\0", 20);
  const Case cases[] = {{narrow, true, 6}, {wide, true, 8}, {std::string("\x04KAXX") + std::string(8, '\0'), false, 0},
                        {"<?xml version=\"1.0\"?>", false, 0}, {"\x04KAX", false, 0}};
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file("f" + std::to_string(i++));
    std::ofstream(path, std::ios::binary) << c.bytes;
    DeviceType type = -1;
    EXPECT_EQ(SniffLabelFile(Utf8ToUtf16(path), &type), c.label) << i;
    EXPECT_EQ(type, c.label ? c.type : -1) << i;
  }
  EXPECT_FALSE(SniffLabelFile(u"/nowhere/x.lay", nullptr));
}

}  // namespace
