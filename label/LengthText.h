#pragma once
// A length of the label model (micrometres) as the user reads and types it: in millimetres
// (hundredths shown) or in whole dots of the print head. The grid's length items and the
// dialogs' length edits both keep their value here; only their text form differs.
#include <cstdint>
#include <string>
#include <string_view>

#include "label/LayoutAttrs.h"

namespace qel {

enum LengthUnit : int { kUnitMillimetres = 0, kUnitDots = 1 };

// kGrid: no trailing zeros ("12,5 mm"); kEdit: always two decimals ("12,50 mm"). Both with
// the user's decimal separator, so that the grid and the dialogs read alike.
enum class LengthStyle { kGrid, kEdit };

// The separator of the user's locale (`NumericLocale`), taken when the text is made.
inline constexpr char16_t kUserDecimalSeparator = 0;

class CLengthValue {
 public:
  // bound (may be null) always holds the same value as the item.
  CLengthValue(LengthStyle style, MicrometreCoord micrometres, std::int32_t* bound, DotsPerMetre dpm, int unit,
               char16_t decimalSeparator = kUserDecimalSeparator);

  void SetMicrometres(MicrometreCoord micrometres);
  void SetDots(std::int32_t dots);
  void SetResolution(DotsPerMetre dpm) { m_dpm = dpm; }
  // The text of the value in the current unit.
  void FormatValue();
  // Typed text read back; unreadable text keeps the number shown last. The grid reads an
  // empty text as the text shown.
  void ParseValue(bool show, std::u16string_view text);
  // Another unit shows the same length: the stored value never changes with the unit.
  void UpdateUnit(int unit, bool show);
  // The grid shows an item again: a bound member changed elsewhere is taken over.
  void TakeBound();

  MicrometreCoord GetMicrometres() const { return m_bound ? *m_bound : m_value; }
  std::int32_t GetDots() const { return MicrometresToDots(GetMicrometres(), m_dpm); }
  const std::u16string& Text() const { return m_text; }
  std::int32_t Shown() const { return m_shown; }
  int Unit() const { return m_unit; }
  DotsPerMetre Resolution() const { return m_dpm; }

 private:
  LengthStyle m_style;
  MicrometreCoord m_value = 0;
  std::int32_t* m_bound;
  std::int32_t m_shown = 0;
  DotsPerMetre m_dpm;
  int m_unit;
  char16_t m_separator;
  std::u16string m_text;
};

// The number a typed length text starts with, by the unit's rule: whole dots, or hundredths
// of a millimetre rounded half away from zero. False when the text starts with no number.
bool ParseLengthNumber(std::u16string_view text, int unit, std::int32_t& number);
// Hundredths of a millimetre as text: "12,5" (grid: trimmed) or "12,50" (edit), with the
// separator given (kUserDecimalSeparator: the user's).
std::u16string FormatHundredths(std::int32_t hundredths, LengthStyle style, char16_t separator);

}  // namespace qel
