// The code data of a barcode field: its hand-over to and from the device data, the Data
// Matrix sizes and the device mask.
#include <gtest/gtest.h>

#include "codes/structures/CodeFieldData.h"

namespace {

using Value = CGofLayFieldCodeData::Value;

std::int64_t Get(const CGofLayFieldCodeData& d, Value v) { return d.GetValue(v); }

std::string Bytes(std::string_view b) { return std::string(b); }

TEST(CodeFieldData, Defaults) {
  CCodeFieldData f;
  EXPECT_EQ(f.GetModuleWidth(), 2);
  EXPECT_EQ(f.GetSegments(), 1);
  EXPECT_EQ(f.GetDotsPer10mm(), 80);
  EXPECT_EQ(f.GetCodeFieldNumber(), 0);
  EXPECT_EQ(f.GetProjectStructureNumber(), 0);
  EXPECT_FALSE(f.HasCodeString());
  EXPECT_EQ(f.GetDeviceMask(), 0);
}

TEST(CodeFieldData, RoundTripThroughTheDeviceData) {
  CCodeFieldData f;
  f.SetCodeType(3);
  f.SetLinearCodeType(2);
  f.SetModuleWidth(3);
  f.SetHeight(-1);
  f.SetRatio(2);
  f.SetFlags(0x7FFFF);
  f.SetColumns(6);
  f.SetCorrectionLevel(4);
  f.SetUpcSuperscript(1);
  f.SetRows(9);
  f.SetDotsPer10mm(120);
  f.SetPrintLinear(1);
  f.SetCodeString(u"01\u0080" u"21\u0141");
  f.SetCompositeString(u"10ABC");
  f.SetOcrString(u"(01) 1");
  CGofLayFieldCodeData d;
  f.ToDeviceData(&d);
  EXPECT_EQ(Get(d, Value::CODE_ID), 3u);
  EXPECT_EQ(Get(d, Value::CODE_HEIGHT), -1) << "16-bit fields take the low bits, signed";
  EXPECT_EQ(Get(d, Value::CODE_FLAGS), 0x7FFFFu);
  EXPECT_EQ(Get(d, Value::CODE_COLS), 6u);
  EXPECT_EQ(Get(d, Value::CODE_DP10MM), 120u);
  EXPECT_EQ(Get(d, Value::CODE_SSIZE_LIN), 6u);
  EXPECT_EQ(Get(d, Value::CODE_SSIZE_COMP), 5u);
  EXPECT_EQ(Get(d, Value::CODE_PRINT_LIN), 1u);
  const std::uint8_t* bytes = nullptr;
  std::size_t length = 0;
  d.GetCodeBytes(&bytes, &length);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), std::string("01\x80" "21\x41", 6))
      << "one byte per character, its low eight bits";
  EXPECT_STREQ(d.GetLayCodeData()->plain, "(01) 1");

  const CCodeFieldData back(d);
  EXPECT_EQ(back.GetCodeType(), 3);
  EXPECT_EQ(back.GetLinearCodeType(), 2);
  EXPECT_EQ(back.GetModuleWidth(), 3);
  EXPECT_EQ(back.GetHeight(), -1) << "sign-extended";
  EXPECT_EQ(back.GetRatio(), 2);
  EXPECT_EQ(back.GetFlags(), 0x7FFFFu);
  EXPECT_EQ(back.GetColumns(), 6);
  EXPECT_EQ(back.GetSegments(), 6);
  EXPECT_EQ(back.GetCorrectionLevel(), 4);
  EXPECT_EQ(back.GetUpcSuperscript(), 1);
  EXPECT_EQ(back.GetRows(), 9);
  EXPECT_EQ(back.GetDotsPer10mm(), 120);
  EXPECT_EQ(back.GetPrintLinear(), 1);
  EXPECT_EQ(Bytes(back.GetCodeBytes()), Bytes(f.GetCodeBytes()));
  EXPECT_EQ(Bytes(back.GetCompositeBytes()), "10ABC");
  EXPECT_EQ(Bytes(back.GetOcrBytes()), "(01) 1");
}

TEST(CodeFieldData, ResolutionFromDotsPerMetre) {
  CCodeFieldData f;
  CGofLayFieldCodeData d;
  f.ToDeviceData(&d, 12000);
  EXPECT_EQ(Get(d, Value::CODE_DP10MM), 120u);
  f.ToDeviceData(&d, 7500);
  EXPECT_EQ(Get(d, Value::CODE_DP10MM), 75u);
  f.ToDeviceData(&d, -1);
  EXPECT_EQ(Get(d, Value::CODE_DP10MM), 80u) << "the stored value";
  f.ToDeviceData(&d, 40000);
  EXPECT_EQ(static_cast<std::int16_t>(Get(d, Value::CODE_DP10MM)), -255) << "the low 16 bits, signed, divided";
  f.ToDeviceData(nullptr, 8000);  // nothing happens
}

TEST(CodeFieldData, DataMatrixSizes) {
  CCodeFieldData f;
  f.SetCodeType(kCodeTypeDataMatrix);
  const struct {
    std::int32_t index, rows, columns;
  } sizes[] = {{0, 0, 0}, {1, 0, 1}, {2, 10, 10}, {11, 32, 32}, {25, 144, 144}, {26, 8, 18}, {31, 16, 48}, {40, 0, 0}, {-1, 0, 0}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.index);
    f.SetMatrixSizeIndex(s.index);
    f.SetRows(99);
    f.SetColumns(99);
    CGofLayFieldCodeData d;
    f.ToDeviceData(&d);
    EXPECT_EQ(Get(d, Value::CODE_ROWS), static_cast<std::uint32_t>(s.rows));
    EXPECT_EQ(Get(d, Value::CODE_COLS), static_cast<std::uint32_t>(s.columns));
  }
  std::int32_t rows = 7, columns = 7;
  EXPECT_FALSE(f.GetMatrixSize(32, rows, columns));
  EXPECT_EQ(rows, 7);
  // Every fixed size is found again at its own index.
  for (std::int32_t i = 2; i < kMatrixSizeCount; ++i) {
    ASSERT_TRUE(f.GetMatrixSize(i, rows, columns));
    EXPECT_EQ(f.FindMatrixSize(rows, columns), i);
  }
  EXPECT_EQ(f.FindMatrixSize(15, 15), 0);
  f.SetRows(16);
  f.SetColumns(48);
  EXPECT_EQ(f.UpdateMatrixSizeIndex(), 31);

  CGofLayFieldCodeData d;
  d.SetValue(Value::CODE_ID, kCodeTypeDataMatrix);
  d.SetValue(Value::CODE_ROWS, 16);
  d.SetValue(Value::CODE_COLS, 48);
  EXPECT_EQ(CCodeFieldData(d).GetMatrixSizeIndex(), 31);
  d.SetValue(Value::CODE_ROWS, 15);
  d.SetValue(Value::CODE_COLS, 15);
  EXPECT_EQ(CCodeFieldData(d).GetMatrixSizeIndex(), 0);
}

TEST(CodeFieldData, SegmentsOfDataBarExpanded) {
  CGofLayFieldCodeData d;
  d.SetValue(Value::CODE_ID, kCodeTypeRssExpanded);
  d.SetValue(Value::CODE_COLS, 0);
  CCodeFieldData f(d);
  EXPECT_EQ(f.GetSegments(), 1);
  EXPECT_EQ(f.GetColumns(), 0);
  f.SetSegments(4);
  f.SetColumns(2);
  f.ToDeviceData(&d);
  EXPECT_EQ(Get(d, Value::CODE_COLS), 4u) << "the segments travel in the columns";
}

TEST(CodeFieldData, StringSetters) {
  CCodeFieldData f;
  const std::uint8_t bytes[] = {0x31, 0x32, 0x00, 0x33};
  EXPECT_EQ(f.SetCodeString(bytes, 0), 2u) << "up to the terminating zero";
  EXPECT_EQ(f.SetCodeString(bytes, 4), 4u);
  EXPECT_EQ(f.GetCodeBytes(), std::string_view("12\0" "3", 4));
  EXPECT_EQ(f.SetCodeString(nullptr, 3), 0u);
  EXPECT_FALSE(f.HasCodeString());
  EXPECT_EQ(f.SetCompositeString(bytes + 2, 0), 0u);
  EXPECT_FALSE(f.HasCompositeString()) << "a length that comes out 0 keeps no string";
  EXPECT_EQ(f.SetOcrString(u""), 0u);
  EXPECT_TRUE(f.HasOcrString()) << "a text keeps a string even when empty";
  EXPECT_EQ(f.SetCodeString(u"\u0080\u00FF\u0141"), 3u);
  EXPECT_EQ(f.GetCodeBytes(), "\x80\xFF\x41");
}

TEST(CodeFieldData, CopyIsIndependent) {
  CCodeFieldData a;
  a.SetCodeString(u"123456789012");
  a.SetCodeFieldNumber(31);
  a.SetProjectStructureNumber(5);
  a.SetDeviceType(kDeviceVy);
  CCodeFieldData b(a);
  EXPECT_EQ(b.GetCodeBytes(), "123456789012");
  EXPECT_NE(static_cast<const void*>(b.GetCodeBytes().data()), static_cast<const void*>(a.GetCodeBytes().data()));
  a.SetCodeString(u"x");
  EXPECT_EQ(b.GetCodeBytes(), "123456789012");
  EXPECT_EQ(b.GetCodeFieldNumber(), 31);
  EXPECT_EQ(b.GetProjectStructureNumber(), 5);
  EXPECT_EQ(b.GetDeviceMask(), 4);
}

TEST(CodeFieldData, DeviceMasks) {
  const struct {
    DeviceType type;
    CodeDeviceMask mask;
  } masks[] = {{kDeviceQo, 2}, {kDeviceFe2, 2}, {kDeviceTzaChina, 2}, {kDeviceTzaKorea, 2}, {kDeviceTzaThailand, 2},
               {kDeviceVy, 4}, {kDeviceLabelPrinter, 64}, {kDeviceRy, 256}, {0, 1}, {33, 2}};
  for (const auto& m : masks) {
    SCOPED_TRACE(m.type);
    CCodeFieldData f;
    f.SetDeviceType(m.type);
    EXPECT_EQ(f.GetDeviceMask(), m.mask);
    EXPECT_TRUE(f.IsForDeviceType(m.type));
  }
  CCodeFieldData qo;
  qo.SetDeviceType(kDeviceQo);
  EXPECT_TRUE(qo.IsForDeviceType(kDeviceTzaThailand));
  EXPECT_FALSE(qo.IsForDeviceType(kDeviceVy));
}

}  // namespace
