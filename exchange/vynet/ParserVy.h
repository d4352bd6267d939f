#pragma once
// CParserVy: the base of the VyNet record writers and readers. Records are built as a command
// line (key) and a data line (value), kept in two parallel lists and finally copied into a
// CVyNetCommands list; bytes are escaped and texts decoded as the VyNet format says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DeviceType.h"

namespace qel {

class CLayoutAttrs;
class CVyNetCommands;

// How records start: 1 always "!" (files for the record program, label data files), 2 by
// the device type of the record ("A!", "I!" or "!"). Readers pass 0.
using VyNetWriterMode = int;
inline constexpr VyNetWriterMode kVyNetReaderMode = 0;
inline constexpr VyNetWriterMode kVyNetWriterPlain = 1;
inline constexpr VyNetWriterMode kVyNetWriterByDevice = 2;

// The code of a data record, the VyNet code of a device variable: the high byte selects the
// element letters, the low byte gives the element's digits. 0xFFFF: the variable has none.
using VyNetDataCommand = std::uint16_t;
inline constexpr VyNetDataCommand kVyNetNoDataCommand = 0xFFFF;

class CParserVy {
 public:
  explicit CParserVy(VyNetWriterMode mode);
  CParserVy(const CParserVy&) = delete;
  CParserVy& operator=(const CParserVy&) = delete;
  virtual ~CParserVy() = default;

  // The escaped form of count bytes.
  virtual std::u16string EscapeData(const char* bytes, std::size_t count) const;
  // The bytes of an escaped text into buffer (zeroed first; at most size bytes stored).
  // Returns the number of bytes the text holds, so a call without buffer measures it.
  virtual std::size_t UnescapeText(std::uint8_t* buffer, std::size_t size, std::u16string_view text) const;
  virtual std::u16string EscapeChar(std::uint8_t byte) const;
  // The high, then the low digit of byte.
  virtual void AppendHexByte(std::u16string& text, std::uint8_t byte) const;
  // The upper-case digit of nibble 0 (low) or 1 (high) of value.
  virtual char16_t HexDigit(unsigned value, int nibble) const;
  // The text of an escaped parameter for the label's family (ANSI code page without label).
  virtual std::u16string DecodeDeviceText(std::u16string_view text, const CLayoutAttrs* label) const;

  // Starts a record for a device type: key and value empty.
  virtual void BeginRecord(DeviceType type);
  // Appends the record to the finished lists.
  virtual void EndRecord();
  // An element with one text parameter; nothing at all for no bytes or length 0. length -1:
  // zero-terminated, then padded to an even number of bytes with a zero byte.
  virtual void AddTextParam(std::u16string_view letters, std::uint8_t code, const char* bytes, int length);
  virtual void AddNumberParam(std::u16string_view letters, std::uint8_t code, std::int32_t number);
  virtual void AddSubcommand(std::u16string_view letters, std::uint8_t code);
  // One complete data record "LV01|<element>|LX02" of zero-terminated bytes. A code that
  // already has a record in this run keeps its first one (true). False for no bytes or a
  // code without element; the lists stay as they were.
  virtual bool AddDataRecord(VyNetDataCommand code, const char* bytes);
  // The finished records as entries of list, in order.
  virtual bool CopyTo(CVyNetCommands& list) const;

  const std::u16string& GetKey() const { return m_key; }
  const std::u16string& GetValue() const { return m_value; }
  const std::vector<std::u16string>& GetKeys() const { return m_keys; }
  const std::vector<std::u16string>& GetValues() const { return m_values; }

 protected:
  // "!" or, in writer mode 2, the prefix of the record's device type.
  std::u16string_view RecordPrefix() const;
  void AppendParamSeparator();

  std::u16string m_key;
  std::u16string m_value;
  std::vector<std::u16string> m_keys;
  std::vector<std::u16string> m_values;
  bool m_hasParam = false;  // the record's value holds a parameter, perhaps an empty one
  DeviceType m_deviceType = 0;
  VyNetWriterMode m_writerMode;
};

}  // namespace qel
