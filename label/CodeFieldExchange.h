#pragma once
// What a barcode field asks of the device exchange (VyNet), a layer above the label model:
// the VyNet definition text of its code data and the save of its content record as a VyNet
// file. The exchange announces its implementation; until it does both give 0.
#include <cstdint>
#include <string>

class CCodeFieldData;
class CCodeStructure;
class CCodeStructureSource;

namespace qel {

class CLayoutFieldCode;

class CCodeFieldExchange {
 public:
  virtual ~CCodeFieldExchange() = default;
  // The definition text of a barcode of a Ry terminal (GetRyCodeDefinition) or of any other
  // device for a device program version (GetCodeDefinition); the interpreter's result.
  virtual int GetCodeDefinition(CCodeStructureSource& manager, CCodeFieldData& data, CCodeStructure& structure,
                                int programVersion, std::u16string& out) = 0;
  virtual int GetRyCodeDefinition(CCodeStructureSource& manager, CCodeFieldData& data, CCodeStructure& structure,
                                  std::u16string& out) = 0;
  // Writes the field's content record as VyNet code data (writer mode 2) into a new command
  // list and lets the user save it, an empty line after each entry; the result of the save,
  // or 0. The field, not the record alone: the record goes out under its variable's code.
  virtual int ExportCodeData(CLayoutFieldCode& field) = 0;
  // Whether ExportCodeData would have code data to offer for saving.
  virtual bool HasCodeData(CLayoutFieldCode& field) = 0;

 protected:
  CCodeFieldExchange() = default;
};

// Borrowed; null takes the announcement back.
void SetCodeFieldExchange(CCodeFieldExchange* exchange);
CCodeFieldExchange* GetCodeFieldExchange();

}  // namespace qel
