#pragma once
// CLayoutFieldVar: one device variable, a field the device fills at print time, as the field
// database files describe it, with the default content record that the fields of the
// variable share unless each field keeps its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/DeviceType.h"
#include "foundation/Command.h"

// Number of a device variable; 900 and above are the generic variables of a field kind.
using VariableId = std::int32_t;
// Number of a group of device variables.
using FieldGroupId = std::int32_t;

class CLayoutFieldVar : public qel::CCommandTarget {
 public:
  CLayoutFieldVar() = default;
  CLayoutFieldVar(const CLayoutFieldVar& other) : qel::CCommandTarget() { Copy(other); }
  CLayoutFieldVar& operator=(const CLayoutFieldVar& other) { return Copy(other); }
  ~CLayoutFieldVar() override = default;

  // Exchange the default record and code structure number with a variable-data command
  // whose record is of this variable's kind; a do-nothing command is only marked.
  void Undo(qel::CCommand* command) override;
  void Redo(qel::CCommand* command) override;

  // Every setting, and a fresh default record of the other's kind with the other's content.
  virtual CLayoutFieldVar& Copy(const CLayoutFieldVar& other);
  // The text of a text or simple-text default record, its lone LFs as CR LF. False, and out
  // empty, for another record; false, and out untouched, without a record.
  virtual bool GetDefaultText(std::u16string& out) const;
  // Sets the text of a text or simple-text default record as it stands.
  virtual bool SetDefaultText(const std::u16string& text);
  // The weights, tare, prices and price differences, in either currency.
  virtual bool IsWeightOrPriceVariable() const;
  // The code in VyNet data of a device program `version` (major * 100 + minor); 0xFFFF for none.
  virtual std::uint16_t GetVyNetCode(std::uint16_t version) const;

  VariableId GetVariableId() const { return m_id; }
  void SetVariableId(VariableId id) { m_id = id; }
  const std::u16string& GetName() const { return m_name; }
  void SetName(const std::u16string& name) { m_name = name; }
  // Non-zero: each field keeps its own content record and the variable has none.
  std::uint32_t GetDataInField() const { return m_dataInField; }
  void SetDataInField(std::uint32_t flag) { m_dataInField = flag; }
  FieldGroupId GetGroup() const { return m_group; }
  void SetGroup(FieldGroupId group) { m_group = group; }
  // -1 for none.
  std::int32_t GetStoredVyNetCode() const { return m_vyNetCode; }
  void SetVyNetCode(std::int32_t code) { m_vyNetCode = code; }
  std::uint32_t GetLength() const { return m_length; }
  void SetLength(std::uint32_t length) { m_length = length; }
  // The LayFieldKind of the fields made for the variable.
  std::int32_t GetKind() const { return m_kind; }
  void SetKind(std::int32_t kind) { m_kind = kind; }
  std::uint32_t GetStandardValue() const { return m_standard; }
  void SetStandardValue(std::uint32_t value) { m_standard = value; }
  // Micrometres.
  std::uint32_t GetMinWidth() const { return m_minWidth; }
  void SetMinWidth(std::uint32_t width) { m_minWidth = width; }
  std::uint32_t GetMinHeight() const { return m_minHeight; }
  void SetMinHeight(std::uint32_t height) { m_minHeight = height; }
  // The content the default record is made from.
  const std::u16string& GetDefaultValue() const { return m_defaultValue; }
  void SetDefaultValue(const std::u16string& value) { m_defaultValue = value; }
  std::uint32_t GetVersion() const { return m_version; }
  void SetVersion(std::uint32_t version) { m_version = version; }
  const std::u16string& GetProductGroup() const { return m_productGroup; }
  void SetProductGroup(const std::u16string& group) { m_productGroup = group; }
  std::uint32_t GetPrinter() const { return m_printer; }
  void SetPrinter(std::uint32_t flag) { m_printer = flag; }
  std::uint32_t GetAlignment() const { return m_alignment; }
  void SetAlignment(std::uint32_t alignment) { m_alignment = alignment; }
  DeviceType GetDeviceType() const { return m_deviceType; }
  void SetDeviceType(DeviceType type) { m_deviceType = type; }
  std::uint32_t GetCodeStructureNumber() const { return m_codeStructure; }
  void SetCodeStructureNumber(std::uint32_t number) { m_codeStructure = number; }
  std::uint32_t GetFunctionNumber() const { return m_function; }
  void SetFunctionNumber(std::uint32_t number) { m_function = number; }
  const std::u16string& GetAttribute() const { return m_attribute; }
  void SetAttribute(const std::u16string& attribute) { m_attribute = attribute; }
  const std::u16string& GetStorageType() const { return m_storageType; }
  void SetStorageType(const std::u16string& type) { m_storageType = type; }

  // The owned default record, or none.
  CGofLayFieldData* GetDefaultData() { return m_data.get(); }
  const CGofLayFieldData* GetDefaultData() const { return m_data.get(); }
  void SetDefaultData(std::unique_ptr<CGofLayFieldData> data) { m_data = std::move(data); }
  std::unique_ptr<CGofLayFieldData> TakeDefaultData() { return std::move(m_data); }

 private:
  bool IsOfMyKind(const CGofLayFieldData* data) const;

  VariableId m_id = 0;
  std::u16string m_name;
  std::uint32_t m_dataInField = 0;
  FieldGroupId m_group = 0;
  std::int32_t m_vyNetCode = -1;
  std::uint32_t m_length = 0;
  std::int32_t m_kind = 0;
  std::uint32_t m_standard = 0;
  std::uint32_t m_minWidth = 0;
  std::uint32_t m_minHeight = 0;
  std::u16string m_defaultValue;
  std::uint32_t m_version = 0;
  std::u16string m_productGroup;
  std::uint32_t m_printer = 0;
  std::uint32_t m_alignment = 0;
  std::unique_ptr<CGofLayFieldData> m_data;
  DeviceType m_deviceType = 0;
  std::uint32_t m_codeStructure = 0;
  std::uint32_t m_function = 0;
  std::u16string m_attribute;
  std::u16string m_storageType;
};

// The first variable of `list` numbered `id`, or none; none without a list.
CLayoutFieldVar* FindVariableInList(const std::vector<CLayoutFieldVar*>* list, VariableId id);
