// The device variable: its new values, copies with their own default record, default texts,
// VyNet codes and the undo commands that exchange its default record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/CmdVariableSetData.h"

namespace {

using qel::CCmdDoNothing;
using qel::CCmdVariableSetData;
using qel::CCommand;

// A variable as AddVariable leaves it: filled, with the default record of its kind.
std::unique_ptr<CLayoutFieldVar> MakeVar(VariableId id, int kind, const std::u16string& value, DeviceType type = 2) {
  auto v = std::make_unique<CLayoutFieldVar>();
  v->SetVariableId(id);
  v->SetKind(kind);
  v->SetDefaultValue(value);
  v->SetDeviceType(type);
  v->SetDefaultData(CGofLayFieldDataFactory::CreateFieldData(v.get()));
  return v;
}

TEST(LayoutFieldVarTest, NewVariableHoldsTheNewValues) {
  const CLayoutFieldVar v;
  EXPECT_EQ(v.GetVariableId(), 0);
  EXPECT_EQ(v.GetStoredVyNetCode(), -1);
  EXPECT_EQ(v.GetVyNetCode(999), 0xFFFF);
  EXPECT_EQ(v.GetKind(), 0);
  EXPECT_EQ(v.GetDataInField(), 0u);
  EXPECT_EQ(v.GetGroup(), 0);
  EXPECT_EQ(v.GetLength() + v.GetStandardValue() + v.GetMinWidth() + v.GetMinHeight() + v.GetVersion() +
                v.GetPrinter() + v.GetAlignment() + v.GetCodeStructureNumber() + v.GetFunctionNumber(),
            0u);
  EXPECT_EQ(v.GetDeviceType(), 0);
  EXPECT_TRUE(v.GetName().empty() && v.GetDefaultValue().empty() && v.GetProductGroup().empty() &&
              v.GetAttribute().empty() && v.GetStorageType().empty());
  EXPECT_EQ(v.GetDefaultData(), nullptr);
  std::u16string out = u"unchanged";
  EXPECT_FALSE(v.GetDefaultText(out));
  EXPECT_EQ(out, u"unchanged");
}

TEST(LayoutFieldVarTest, CopyTakesEverySettingAndOwnsItsRecord) {
  auto src = MakeVar(27, kLayText, u"Preis");
  src->SetName(u"Grundpreis");
  src->SetDataInField(3);
  src->SetGroup(4);
  src->SetVyNetCode(0x1234);
  src->SetLength(12);
  src->SetStandardValue(102);
  src->SetMinWidth(5000);
  src->SetMinHeight(6000);
  src->SetVersion(740);
  src->SetProductGroup(u"TL");
  src->SetPrinter(1);
  src->SetAlignment(1);
  src->SetCodeStructureNumber(1003);
  src->SetFunctionNumber(7);
  src->SetAttribute(u"A");
  src->SetStorageType(u"S");
  auto* srcText = dynamic_cast<CGofLayFieldTextData*>(src->GetDefaultData());
  ASSERT_NE(srcText, nullptr);
  srcText->SetText(u"eigen");
  srcText->SetText2(u"%5.2f");

  CLayoutFieldVar assigned = *MakeVar(99, kLayLogo, u"5");  // its record must go
  assigned = *src;
  const CLayoutFieldVar constructed(*src);
  src->SetDefaultText(u"später");
  src.reset();

  for (const CLayoutFieldVar* c : {static_cast<const CLayoutFieldVar*>(&assigned), &constructed}) {
    EXPECT_EQ(c->GetVariableId(), 27);
    EXPECT_EQ(c->GetName(), u"Grundpreis");
    EXPECT_EQ(c->GetDataInField(), 3u);
    EXPECT_EQ(c->GetGroup(), 4);
    EXPECT_EQ(c->GetStoredVyNetCode(), 0x1234);
    EXPECT_EQ(c->GetLength(), 12u);
    EXPECT_EQ(c->GetKind(), kLayText);
    EXPECT_EQ(c->GetStandardValue(), 102u);
    EXPECT_EQ(c->GetMinWidth(), 5000u);
    EXPECT_EQ(c->GetMinHeight(), 6000u);
    EXPECT_EQ(c->GetDefaultValue(), u"Preis");
    EXPECT_EQ(c->GetVersion(), 740u);
    EXPECT_EQ(c->GetProductGroup(), u"TL");
    EXPECT_EQ(c->GetPrinter(), 1u);
    EXPECT_EQ(c->GetAlignment(), 1u);
    EXPECT_EQ(c->GetDeviceType(), 2);
    EXPECT_EQ(c->GetCodeStructureNumber(), 1003u);
    EXPECT_EQ(c->GetFunctionNumber(), 7u);
    EXPECT_EQ(c->GetAttribute(), u"A");
    EXPECT_EQ(c->GetStorageType(), u"S");
    auto* text = dynamic_cast<const CGofLayFieldTextData*>(c->GetDefaultData());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), u"eigen");
    EXPECT_EQ(text->GetText2(), u"%5.2f");
  }
  EXPECT_NE(assigned.GetDefaultData(), constructed.GetDefaultData());

  assigned.Copy(assigned);
  EXPECT_NE(assigned.GetDefaultData(), nullptr);
  // A source without record leaves the copy without one.
  assigned.Copy(CLayoutFieldVar());
  EXPECT_EQ(assigned.GetDefaultData(), nullptr);
  EXPECT_EQ(assigned.GetVariableId(), 0);
}

// Each kind's content as the copy finds it in its new record.
TEST(LayoutFieldVarTest, CopyCarriesTheContentOfEveryKind) {
  using C = CGofLayFieldCodeData;
  struct Case {
    int kind;
    void (*change)(CGofLayFieldData&);
    void (*check)(const CGofLayFieldData&);
  };
  const Case cases[] = {
      {kLayLine, [](CGofLayFieldData&) {}, [](const CGofLayFieldData&) {}},
      {kLayRect, [](CGofLayFieldData&) {}, [](const CGofLayFieldData&) {}},
      {kLayText, [](CGofLayFieldData& d) { static_cast<CGofLayFieldTextData&>(d).SetText2(u"fmt"); },
       [](const CGofLayFieldData& d) {
         EXPECT_EQ(static_cast<const CGofLayFieldTextData&>(d).GetText(), u"7\r\n7");
         EXPECT_EQ(static_cast<const CGofLayFieldTextData&>(d).GetText2(), u"fmt");
       }},
      {kLayCode,
       [](CGofLayFieldData& d) {
         auto& c = static_cast<C&>(d);
         c.SetCodeString(u"4012345");
         c.SetValue(C::CODE_SSIZE_LIN, 3);
         c.SetCompositeBytes(reinterpret_cast<const std::uint8_t*>("comp"), 0);
         c.SetPlainBytes("ocr");
         for (C::Value v : {C::CODE_ID, C::CODE_ID_LINEAR, C::CODE_DOTS, C::CODE_HEIGHT, C::CODE_RATIO, C::CODE_FLAGS,
                            C::CODE_COLS, C::CODE_CORR_LEV, C::CODE_UPC_SUPSC, C::CODE_ROWS, C::CODE_DP10MM})
           c.SetValue(v, 100 + v);
         c.SetValue(C::CODE_PRINT_LIN, 1);
       },
       [](const CGofLayFieldData& d) {
         const auto& c = static_cast<const C&>(d);
         const LayCodeData* r = c.GetLayCodeData();
         // The copy takes the code string through the byte setter with its length of 3.
         EXPECT_STREQ(r->data, "401");
         EXPECT_EQ(c.GetValue(C::CODE_SSIZE_LIN), 3u);
         EXPECT_STREQ(r->composite, "comp");
         EXPECT_EQ(c.GetValue(C::CODE_SSIZE_COMP), 4u);
         EXPECT_STREQ(r->plain, "ocr");
         for (C::Value v : {C::CODE_ID, C::CODE_ID_LINEAR, C::CODE_DOTS, C::CODE_HEIGHT, C::CODE_RATIO, C::CODE_FLAGS,
                            C::CODE_COLS, C::CODE_CORR_LEV, C::CODE_UPC_SUPSC, C::CODE_ROWS, C::CODE_DP10MM})
           EXPECT_EQ(c.GetValue(v), 100u + v) << v;
         EXPECT_EQ(c.GetValue(C::CODE_PRINT_LIN), 1u);
       }},
      {kLayLogo, [](CGofLayFieldData& d) { static_cast<CGofLayFieldIconData&>(d).SetNumber(44); },
       [](const CGofLayFieldData& d) { EXPECT_EQ(static_cast<const CGofLayFieldIconData&>(d).GetNumber(), 44u); }},
      {kLayRegion, [](CGofLayFieldData& d) { static_cast<CGofLayFieldRgnData&>(d).SetNumber(101); },
       [](const CGofLayFieldData& d) { EXPECT_EQ(static_cast<const CGofLayFieldRgnData&>(d).GetNumber(), 101u); }},
      {kLaySimpleText, [](CGofLayFieldData& d) { static_cast<CGofLayFieldSimpleTextData&>(d).SetText(u"neu"); },
       [](const CGofLayFieldData& d) {
         EXPECT_EQ(static_cast<const CGofLayFieldSimpleTextData&>(d).GetText(), u"neu");
       }},
      // The copy's statistics record is the factory's, whatever the source held.
      {kLayStatistics, [](CGofLayFieldData& d) { static_cast<CGofLayFieldStatData&>(d).SetValue(0, 9); },
       [](const CGofLayFieldData& d) {
         EXPECT_EQ(static_cast<const CGofLayFieldStatData&>(d).GetValue(0), 0);
       }},
      {kLayClock,
       [](CGofLayFieldData& d) {
         auto& c = static_cast<CGofLayFieldClockData&>(d);
         c.SetTime(25, 61, 99);  // not a time the clock could show now
         c.SetText(u"Uhr");
       },
       [](const CGofLayFieldData& d) {
         const auto& c = static_cast<const CGofLayFieldClockData&>(d);
         EXPECT_EQ(c.GetTime().hour, 25);
         EXPECT_EQ(c.GetTime().minute, 61);
         EXPECT_EQ(c.GetTime().second, 99);
         EXPECT_EQ(c.GetText(), u"Uhr");
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    auto src = MakeVar(900, k.kind, u"7");
    ASSERT_NE(src->GetDefaultData(), nullptr);
    k.change(*src->GetDefaultData());
    CLayoutFieldVar copy(*src);
    src.reset();
    ASSERT_NE(copy.GetDefaultData(), nullptr);
    EXPECT_EQ(copy.GetDefaultData()->GetType(), k.kind);
    k.check(*copy.GetDefaultData());
  }
}

TEST(LayoutFieldVarTest, CopyOfARecordOfAnotherKindKeepsTheFactoryRecord) {
  auto src = MakeVar(900, kLayLogo, u"12");
  auto foreign = std::make_unique<CGofLayFieldRgnData>();
  foreign->SetNumber(77);
  src->SetDefaultData(std::move(foreign));
  const CLayoutFieldVar copy(*src);
  auto* logo = dynamic_cast<const CGofLayFieldIconData*>(copy.GetDefaultData());
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetNumber(), 12u);
  // A kind without record: the copy has none.
  src->SetKind(5);
  EXPECT_EQ(CLayoutFieldVar(*src).GetDefaultData(), nullptr);
}

TEST(LayoutFieldVarTest, DefaultTextsOfTextRecordsOnly) {
  auto text = MakeVar(131, kLayText, u"x");
  ASSERT_TRUE(text->SetDefaultText(u"eins\nzwei\r\ndrei\n"));
  std::u16string out;
  EXPECT_TRUE(text->GetDefaultText(out));
  EXPECT_EQ(out, u"eins\r\nzwei\r\ndrei\r\n");
  // The factory's CR LF stays one line end.
  auto made = MakeVar(131, kLayText, u"123");
  EXPECT_TRUE(made->GetDefaultText(out));
  EXPECT_EQ(out, u"123\r\n123");

  auto simple = MakeVar(900, kLaySimpleText, u"Wort");
  EXPECT_TRUE(simple->GetDefaultText(out));
  EXPECT_EQ(out, u"Wort");
  EXPECT_TRUE(simple->SetDefaultText(u"a\r\nb"));
  EXPECT_EQ(static_cast<const CGofLayFieldSimpleTextData*>(simple->GetDefaultData())->GetText(), u"a\r\nb");

  for (int kind : {kLayCode, kLayLogo, kLayClock, kLayStatistics, kLayLine}) {
    auto v = MakeVar(900, kind, u"5");
    out = u"alt";
    EXPECT_FALSE(v->GetDefaultText(out)) << kind;
    EXPECT_TRUE(out.empty()) << kind;
    EXPECT_FALSE(v->SetDefaultText(u"neu")) << kind;
  }
  CLayoutFieldVar none;
  none.SetKind(kLayText);
  EXPECT_FALSE(none.SetDefaultText(u"neu"));
}

TEST(LayoutFieldVarTest, WeightAndPriceVariables) {
  const std::pair<VariableId, bool> cases[] = {
      {0, false},   {1, true},    {9, true},    {10, false},  {48, false},  {49, true},   {50, false},
      {56, false},  {57, true},   {58, true},   {59, false},  {110, false}, {111, true},  {113, true},
      {114, false}, {115, true},  {117, true},  {118, false}, {119, true},  {122, true},  {123, false},
      {-1, false},  {65537, false}};
  CLayoutFieldVar v;
  for (auto [id, expected] : cases) {
    v.SetVariableId(id);
    EXPECT_EQ(v.IsWeightOrPriceVariable(), expected) << id;
  }
}

TEST(LayoutFieldVarTest, VyNetCodeByProgramVersion) {
  struct Case {
    VariableId id;
    std::int32_t stored;
    std::uint16_t version;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {25, 40, 739, 0xFFFF}, {25, 40, 740, 40},    {26, 41, 0, 0xFFFF},    {134, 7, 739, 0xFFFF},
      {145, 7, 739, 0xFFFF}, {146, 7, 739, 7},     {133, 7, 739, 7},       {27, 42, 739, 42},
      {27, 42, 740, 42},     {27, -1, 999, 0xFFFF}, {27, 0x12345, 999, 0x2345}};
  CLayoutFieldVar v;
  for (const Case& c : cases) {
    v.SetVariableId(c.id);
    v.SetVyNetCode(c.stored);
    EXPECT_EQ(v.GetVyNetCode(c.version), c.expected) << c.id << " " << c.version;
  }
}

std::unique_ptr<CGofLayFieldData> Text(const std::u16string& s) {
  auto d = std::make_unique<CGofLayFieldSimpleTextData>();
  d->SetText(s);
  return d;
}
std::u16string TextOf(const CGofLayFieldData* d) {
  auto* t = dynamic_cast<const CGofLayFieldSimpleTextData*>(d);
  return t ? t->GetText() : u"<none>";
}

TEST(LayoutFieldVarTest, VariableDataCommandExchangesRecordAndNumber) {
  auto v = MakeVar(900, kLaySimpleText, u"alt");
  v->SetCodeStructureNumber(3);
  CCmdVariableSetData cmd(1, v.get(), Text(u"neu"), 8);
  EXPECT_EQ(cmd.GetType(), 10);
  EXPECT_FALSE(cmd.IsDone());

  cmd.Undo();  // not done yet
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"alt");
  cmd.Redo();
  EXPECT_TRUE(cmd.IsDone());
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"neu");
  EXPECT_EQ(v->GetCodeStructureNumber(), 8u);
  EXPECT_EQ(TextOf(cmd.GetOldData()), u"alt");
  EXPECT_EQ(cmd.GetOldNumber(), 3u);
  EXPECT_EQ(cmd.GetNewData(), nullptr);
  EXPECT_EQ(cmd.GetNewNumber(), 0u);
  cmd.Redo();  // already done
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"neu");

  cmd.Undo();
  EXPECT_FALSE(cmd.IsDone());
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"alt");
  EXPECT_EQ(v->GetCodeStructureNumber(), 3u);
  EXPECT_EQ(TextOf(cmd.GetNewData()), u"neu");
  EXPECT_EQ(cmd.GetNewNumber(), 8u);
  EXPECT_EQ(cmd.GetOldData(), nullptr);
  EXPECT_EQ(cmd.GetOldNumber(), 0u);
  cmd.Redo();
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"neu");
  // The command is deleted holding the old record, the variable keeps the new one.
}

TEST(LayoutFieldVarTest, VariableDataCommandOfAnotherKindChangesNothing) {
  auto v = MakeVar(900, kLayText, u"alt");
  const CGofLayFieldData* own = v->GetDefaultData();
  {
    CCmdVariableSetData cmd(1, v.get(), Text(u"neu"), 8);  // simple text for a text variable
    cmd.Redo();
    EXPECT_FALSE(cmd.IsDone());
    EXPECT_EQ(v->GetDefaultData(), own);
    EXPECT_EQ(TextOf(cmd.GetNewData()), u"neu");
  }
  // Done with a foreign old record: undo leaves both and the command done.
  auto s = MakeVar(900, kLaySimpleText, u"alt");
  CCmdVariableSetData cmd(1, s.get(), Text(u"neu"), 8);
  cmd.Redo();
  ASSERT_TRUE(cmd.IsDone());
  s->SetKind(kLayText);
  cmd.Undo();
  EXPECT_TRUE(cmd.IsDone());
  EXPECT_EQ(TextOf(s->GetDefaultData()), u"neu");
  EXPECT_EQ(TextOf(cmd.GetOldData()), u"alt");
  // A command without new record is never carried out.
  CCmdVariableSetData empty(2, s.get(), nullptr, 4);
  empty.Redo();
  EXPECT_FALSE(empty.IsDone());
}

TEST(LayoutFieldVarTest, UndoGivesAVariableWithoutRecordNoneAgain) {
  CLayoutFieldVar v;
  v.SetKind(kLaySimpleText);
  CCmdVariableSetData cmd(1, &v, Text(u"neu"), 8);
  cmd.Redo();
  ASSERT_TRUE(cmd.IsDone());
  EXPECT_EQ(TextOf(v.GetDefaultData()), u"neu");
  cmd.Undo();
  EXPECT_FALSE(cmd.IsDone());
  EXPECT_EQ(v.GetDefaultData(), nullptr);
  EXPECT_EQ(TextOf(cmd.GetNewData()), u"neu");
}

class OtherCommand : public CCommand {
 public:
  using CCommand::CCommand;
  qel::CommandType GetType() const override { return qel::kCmdFieldSetData; }
};

TEST(LayoutFieldVarTest, OtherCommandsAreOnlyMarkedOrIgnored) {
  auto v = MakeVar(900, kLaySimpleText, u"alt");
  CCmdDoNothing nothing(1, v.get());
  nothing.Undo();
  EXPECT_FALSE(nothing.IsDone());
  nothing.Redo();
  EXPECT_TRUE(nothing.IsDone());
  nothing.Undo();
  EXPECT_FALSE(nothing.IsDone());

  OtherCommand other(1, v.get());
  other.Redo();
  EXPECT_FALSE(other.IsDone());
  other.SetDone(true);
  other.Undo();
  EXPECT_TRUE(other.IsDone());
  v->Redo(nullptr);
  v->Undo(nullptr);
  EXPECT_EQ(TextOf(v->GetDefaultData()), u"alt");
}

TEST(LayoutFieldVarTest, FindVariableInList) {
  CLayoutFieldVar a, b, c;
  a.SetVariableId(5), b.SetVariableId(6), c.SetVariableId(6);
  const std::vector<CLayoutFieldVar*> list = {&a, nullptr, &b, &c};
  EXPECT_EQ(FindVariableInList(&list, 6), &b);
  EXPECT_EQ(FindVariableInList(&list, 5), &a);
  EXPECT_EQ(FindVariableInList(&list, 7), nullptr);
  EXPECT_EQ(FindVariableInList(nullptr, 5), nullptr);
  const std::vector<CLayoutFieldVar*> empty;
  EXPECT_EQ(FindVariableInList(&empty, 5), nullptr);
}

}  // namespace
