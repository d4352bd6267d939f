#pragma once
// Content record of a barcode field. Its engine part is the LayCodeData record that
// LayFieldSetData takes for kind 6; the record owns the three byte strings it points to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/lay/LayCodeData.h"

class CGofLayFieldCodeData : public CGofLayFieldData {
 public:
  // The record's numbers by name.
  enum Value {
    CODE_ID,          // CodeType, 16 bits
    CODE_ID_LINEAR,   // linear CodeType
    CODE_DOTS,        // module width in dots
    CODE_HEIGHT,      // bar height in dots
    CODE_RATIO,
    CODE_FLAGS,       // 32 bits
    CODE_COLS,
    CODE_CORR_LEV,
    CODE_UPC_SUPSC,
    CODE_ROWS,
    CODE_DP10MM,
    CODE_SSIZE_LIN,   // bytes of the code data
    CODE_SSIZE_COMP,  // bytes of the composite data
    CODE_PRINT_LIN,   // 8 bits
  };
  // Longest byte string the record's 16-bit lengths can tell.
  static constexpr std::size_t kMaxBytes = 0xFFFF;

  CGofLayFieldCodeData();
  // A copy takes the values, and the strings through the byte setters with the other's
  // lengths: a length of 0 is measured again (up to the first zero), a shorter length keeps
  // only its bytes.
  CGofLayFieldCodeData(const CGofLayFieldCodeData& other);
  CGofLayFieldCodeData& operator=(const CGofLayFieldCodeData& other);
  ~CGofLayFieldCodeData() override = default;
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }

  // Stored in the value's width. The two lengths follow the strings: a length set by hand
  // never passes the bytes held.
  void SetValue(Value v, std::uint32_t value);
  // The 16-bit values are signed (CODE_UPC_SUPSC stored as 0xFFFF reads -1) but for the two
  // lengths, which are unsigned so that they can tell strings up to kMaxBytes; the flags are
  // the 32-bit word, CODE_PRINT_LIN the byte.
  std::int64_t GetValue(Value v) const;

  // length 0: up to the terminator. Nothing for null bytes. False, and nothing changed, for
  // more than kMaxBytes.
  bool SetCodeBytes(const std::uint8_t* bytes, std::size_t length);
  // One byte per code unit (0x80 stays 0x80). False, and nothing changed, for a character
  // above U+00FF: its byte depends on the device (CodeTextToBytes gives it).
  bool SetCodeString(std::u16string_view text);
  // The string held and the length the record gives the engine (CODE_SSIZE_LIN): 0 for a
  // record whose length was set to 0, as the default record of a variable.
  void GetCodeBytes(const std::uint8_t** bytes, std::size_t* length) const;
  bool SetCompositeBytes(const std::uint8_t* bytes, std::size_t length);
  // As SetCodeString.
  bool SetCompositeString(std::u16string_view text);
  // As GetCodeBytes, with CODE_SSIZE_COMP.
  void GetCompositeBytes(const std::uint8_t** bytes, std::size_t* length) const;
  // Zero-terminated; nothing for null bytes.
  bool SetPlainBytes(const char* bytes);
  // As SetCodeString.
  bool SetPlainString(std::u16string_view text);
  void GetPlainBytes(const std::uint8_t** bytes, std::size_t* length) const;

  // What LayFieldSetData takes for a barcode field; valid while the record lives unchanged.
  const LayCodeData* GetLayCodeData() const { return &m_code; }

 private:
  bool Store(std::string& to, const std::uint8_t* bytes, std::size_t length);
  void Link();

  LayCodeData m_code{};
  std::string m_data, m_composite, m_plain;
};
