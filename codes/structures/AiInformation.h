#pragma once
// CAiInformation: the GS1 application identifiers (AIs) the system supports, with their
// descriptions, formats and data lengths; checks the data of one AI, tells whether a group
// separator must follow its element string and formats its digits. One object serves the
// whole run (g_aiInformation); the table is read-only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/structures/CodeTableText.h"

// One piece of an AI's data.
struct TYAiPart {
  bool alphanumeric = false;
  std::int32_t minLength = 0;
  std::int32_t maxLength = 0;
};

using TYAiParts = std::vector<TYAiPart>;

class CAiInformation {
 public:
  // What one row tells of an AI. The first part is the whole data; an AI whose data splits
  // into pieces has one further part per piece.
  struct TYAiInfo {
    virtual ~TYAiInfo() = default;
    std::int32_t ai = -1;
    std::u16string description;
    std::u16string format;
    std::int32_t aiDigits = -1;
    TYAiParts parts;
  };

  static constexpr std::int32_t kRowCount = 120;

  constexpr explicit CAiInformation(CodeStringSource strings = QelCodeStringSource)
      : m_strings(strings) {}
  virtual ~CAiInformation() = default;

  // False, and the outs untouched, when FindAi does not know the AI.
  virtual bool GetAiDescription(std::int32_t ai, std::u16string& description,
                                std::u16string& format, std::int32_t& aiDigits);
  // Whether the data fit the AI. separator: a group separator must follow the element string
  // when another one comes after it. error: a CodeStructureError, written only when a check
  // fails; an unknown AI is false without one.
  virtual bool CheckAiValue(std::int32_t ai, std::u16string_view data, bool& separator,
                            std::int32_t& error);
  // The AI's digits as they stand in the code string, at least two ("%02d"); a three-digit
  // AI whose row has four digits gets the extra digit appended (310 and 2: "3102").
  // False for an AI above 9 that FindAi does not know.
  virtual bool FormatAiNumber(std::int32_t ai, std::int32_t extraDigit, std::u16string& text);
  // Fills the information from a row (0 to kRowCount - 1); any other index changes nothing.
  virtual void FillAiInfo(std::int32_t row, TYAiInfo* info);
  // The numeric pieces of the data hold only digits; error 10 otherwise.
  virtual bool CheckAiParts(const TYAiInfo* info, std::u16string_view data, std::int32_t& error);
  // The row of the AI, or for an AI of three or four digits without a row of its own the row
  // of the AI without its last digit (3102 uses 310, 7035 uses 703, 905 uses 90).
  virtual bool FindAi(std::int32_t ai, TYAiInfo* info);
  // Appends the pieces of the AIs whose data split (421, 703, 8003); nothing for the others.
  virtual void AddAiParts(std::int32_t ai, TYAiParts* parts);
  // False when GS1 predefines the length of the element string and the data have a fixed
  // length that fills it.
  virtual bool NeedsSeparator(std::int32_t ai, std::int32_t aiDigits, std::int32_t minLength,
                              std::int32_t maxLength);

 private:
  CodeStringSource m_strings;
};

extern CAiInformation g_aiInformation;
