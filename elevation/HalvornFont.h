#pragma once
// The font resource as far as the list of device fonts needs it: what a "FONT" element of a
// project file carries. qel's own font resource is larger; this one lives in the
// elevated program's namespace so that the two never meet.
#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

class CHalvornFont {
 public:
  // -1 until the first SetNumber, which keeps only the low 16 bits, as the resource does.
  std::int32_t GetNumber() const { return m_number; }
  void SetNumber(std::int32_t number) { m_number = number & 0xFFFF; }
  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string_view name) { m_name = name; }
  const std::u16string& GetFileName() const { return m_fileName; }
  void SetFileName(std::u16string_view fileName) { m_fileName = fileName; }

  std::int32_t internal = 0;    // INTERNAL: built into the combination
  std::int32_t readOnly = 0;    // READ_ONLY
  std::int32_t sendSelect = 1;  // SENDSELECT
  std::int32_t vectorTable = 0;  // VEKT_TBL
  std::u16string faceName;       // WNDFNT_NAME: the TrueType face it was made from
  std::uint32_t size = 0;        // WNDFNT_SIZE, tenths of a point
  std::uint32_t format = 0;      // WNDFNT_FMT: 2 bold, 4 italic, 8 strike-out, 16 underline
  std::int32_t weight = 0;       // WNDFNT_WEIGHT: 400 normal, 700 bold

 private:
  std::int32_t m_number = -1;
  std::u16string m_name = u"-";
  std::u16string m_fileName;
};

}  // namespace elev
