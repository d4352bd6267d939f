#pragma once
// The item groups of the properties pane without a window: which items a selected object
// shows (ids, captions, kinds, choices, read-only, categories), the members they are bound
// to, and what a committed or typed value does to the object. The grid (app/ui/) only
// draws these items and reports the user's input back through the setters below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "label/LengthText.h"

class CHalvornResource;

namespace qel {

class CLabel;
class CLayoutField;

enum class PropKind { kCategory, kText, kNumber, kDecimal, kChoice, kCheck, kLength };

struct PropChoice {
  std::u16string text;
  std::int32_t value;
};

struct PropItem {
  int id = 0;
  PropKind kind = PropKind::kCategory;
  int parent = -1;  // index of the category holding it; -1 at the top of the grid
  std::u16string caption, description;
  bool readOnly = false;
  bool hidden = false;
  bool editable = false;  // a choice that takes typed text beside its list
  bool expanded = false;
  bool multiLine = false;  // a text whose lines are apart by LF
  std::vector<PropChoice> choices;
  // The bound member: numbers, choices and checks (0 or 1) in `number`, texts in `text`.
  std::int32_t* number = nullptr;
  std::u16string* text = nullptr;
  std::unique_ptr<CLengthValue> length;
  // A value of the item's own, for items bound to no member.
  std::int32_t ownNumber = 0;
  std::u16string ownText;

  std::int32_t Number() const { return number ? *number : ownNumber; }
  const std::u16string& Text() const { return text ? *text : ownText; }
  // The text of the choice with the item's value; empty when none has it.
  std::u16string ChoiceText() const;
};

// The group type numbers.
enum GridItemType : int {
  kGridText = 1, kGridLogo = 2, kGridRect = 3, kGridClock = 4, kGridCode = 5, kGridLine = 6, kGridRegion = 7,
  kGridDevice = 8, kGridCodeStructure = 9, kGridLabel = 10, kGridFont = 11, kGridIcon = 12
};

// Item ids shared by the groups.
enum PropItemId : int {
  kPropPosition = 34, kPropWidth = 35, kPropHeight = 36, kPropX = 37, kPropY = 38, kPropGeneral = 87, kPropField = 88,
  kPropMaxLength = 147, kPropNumber = 83, kPropName = 84, kPropKind = 85, kPropResource = 86, kPropFileName = 125,
  kPropResourceCount = 143
};

class CGridItem {
 public:
  virtual ~CGridItem();
  virtual int GetType() const = 0;
  // Applies the item's (already written) member to the object; true when handled.
  virtual bool OnValueChanged(int id);
  // Every length item shows the unit of the application defaults.
  virtual void UpdateUnits();
  // While the user types or picks; the position items change only when committed.
  virtual bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index);
  virtual void UpdateFromObject();
  // The open label goes; a group that keeps it lets go of it.
  virtual void LabelGone(const CLabel*) {}
  virtual bool IsExpanded() const;
  // (x, y, x + width, y + height) in micrometres; empty unless the four items exist.
  Rect GetRect() const;

  const std::vector<std::unique_ptr<PropItem>>& Items() const { return m_items; }
  // The first item with that id, or none.
  PropItem* Find(int id) const;
  int IndexOf(const PropItem* item) const;
  // Set when the grid should show the members again (after a change the object refused or
  // cleaned); the grid clears it.
  bool refreshWanted = false;

  // The user's input, written into the member, then the group told (true: handled).
  bool CommitText(int index, const std::u16string& text);
  bool CommitNumber(int index, std::int32_t value);
  // Text while typing, before commit: choice value and index looked up among the choices.
  bool EditText(int index, const std::u16string& text);
  void SetPositionExpanded(bool expanded);

  static void AddFrameChoices(PropItem* item);
  static void AddFillChoices(PropItem* item);
  static void AddPatternChoices(PropItem* item);

  CHalvornResource* GetResource() const { return m_resource; }

 protected:
  explicit CGridItem(CLayoutField* field, CHalvornResource* resource = nullptr);
  // The base items of a field group: 87 with the variable, the position category.
  void BuildFieldItems();
  // The base items of a resource group (86: kind, number, name, file name), or of a group
  // of the project tree without a resource (86: kind and the count of that kind).
  void BuildResourceItems();
  // Rename through 83 and 84; false for every other id.
  bool RenameResource(int id);
  PropItem* Add(int id, PropKind kind, PropItem* parent);
  PropItem* AddLength(int id, PropItem* parent, std::int32_t* member, DotsPerMetre dpm);
  CLabel* FieldLabel() const;

  CLayoutField* m_field;
  bool m_expanded = false;
  PropItem* m_positionCategory = nullptr;
  PropItem *m_xItem = nullptr, *m_yItem = nullptr, *m_widthItem = nullptr, *m_heightItem = nullptr;
  std::int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  CHalvornResource* m_resource;
  std::int32_t m_number = 0;
  std::int32_t m_kind = 0xEFFF;
  std::u16string m_name, m_fileName;
  std::vector<std::unique_ptr<PropItem>> m_items;
};

// A string of the table up to its first line break: an item's caption, a choice's text.
std::u16string PropCaption(std::uint32_t id);
// ASCII text (formatted numbers) as UTF-16.
std::u16string PropAscii(const char* s);
// A whole number at the start of the text (blanks and a sign allowed); false when none.
bool ReadLeadingInteger(const std::u16string& text, std::int32_t& value);

// The group of a layout field (none for a kind without one), or of the label when no field.
std::unique_ptr<CGridItem> MakeFieldGroup(CLayoutField* field, CLabel* label);
// The group of a project resource, or of the resource group of that kind when none.
std::unique_ptr<CGridItem> MakeResourceGroup(CHalvornResource* resource, std::int32_t kind);

// The registry key of the pane's settings.
inline constexpr char16_t kPropertySettingsKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";

}  // namespace qel
