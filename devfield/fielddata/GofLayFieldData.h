#pragma once
// Content records of layout fields: what a label field hands to its engine field, one record
// class per field kind. Plain values; the caller owns every record it creates.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/lay/Lay.h"

class CGofLayFieldData {
 public:
  virtual ~CGofLayFieldData() = default;
  LayFieldKind GetType() const { return m_type; }
  // Copies a record of the same kind; false, and nothing changed, for another kind.
  virtual bool Assign(const CGofLayFieldData& other) = 0;

 protected:
  explicit CGofLayFieldData(LayFieldKind type) : m_type(type) {}
  CGofLayFieldData(const CGofLayFieldData&) = default;
  CGofLayFieldData& operator=(const CGofLayFieldData&) = default;

  // Assign for a record class T: a copy when other is a T of the same kind.
  template <typename T>
  static bool AssignSame(T& self, const CGofLayFieldData& other) {
    const T* o = dynamic_cast<const T*>(&other);
    if (!o || o->GetType() != self.GetType()) return false;
    if (o != &self) self = *o;
    return true;
  }

 private:
  LayFieldKind m_type;
};

// The text most records carry.
class CGofLayFieldTextBase : public CGofLayFieldData {
 public:
  void SetText(std::u16string_view text) { m_text = text; }
  const std::u16string& GetText() const { return m_text; }

 protected:
  using CGofLayFieldData::CGofLayFieldData;

 private:
  std::u16string m_text;
};

// Paragraph text (kind 4) with its second text.
class CGofLayFieldTextData : public CGofLayFieldTextBase {
 public:
  CGofLayFieldTextData() : CGofLayFieldTextBase(kLayText) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
  void SetText2(std::u16string_view text) { m_text2 = text; }
  const std::u16string& GetText2() const { return m_text2; }

 private:
  std::u16string m_text2;
};

class CGofLayFieldSimpleTextData : public CGofLayFieldTextBase {
 public:
  CGofLayFieldSimpleTextData() : CGofLayFieldTextBase(kLaySimpleText) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
};

// Logo (kind 7) and region (kind 10): the resource number, 0 at construction.
class CGofLayFieldNumberData : public CGofLayFieldData {
 public:
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
  void SetNumber(std::uint32_t number) { m_number = number; }
  std::uint32_t GetNumber() const { return m_number; }

 protected:
  using CGofLayFieldData::CGofLayFieldData;

 private:
  std::uint32_t m_number = 0;
};

class CGofLayFieldIconData : public CGofLayFieldNumberData {
 public:
  CGofLayFieldIconData() : CGofLayFieldNumberData(kLayLogo) {}
};

class CGofLayFieldRgnData : public CGofLayFieldNumberData {
 public:
  CGofLayFieldRgnData() : CGofLayFieldNumberData(kLayRegion) {}
};

// Statistics (kind 28): three sample values and a text.
class CGofLayFieldStatData : public CGofLayFieldTextBase {
 public:
  static constexpr int kValues = 3;
  CGofLayFieldStatData() : CGofLayFieldTextBase(kLayStatistics) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
  // i outside 0..2: nothing, 0.
  void SetValue(int i, std::int16_t value) {
    if (i >= 0 && i < kValues) m_values[i] = value;
  }
  std::int16_t GetValue(int i) const { return i >= 0 && i < kValues ? m_values[i] : 0; }

 private:
  std::int16_t m_values[kValues] = {};
};

// Clock (kind 40): the time shown and a caption.
class CGofLayFieldClockData : public CGofLayFieldTextBase {
 public:
  CGofLayFieldClockData() : CGofLayFieldTextBase(kLayClock) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
  void SetTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) { m_time = LayTime{hour, minute, second}; }
  // As LayFieldSetData takes it.
  const LayTime& GetTime() const { return m_time; }

 private:
  LayTime m_time{0, 0, 0};
};
