#pragma once
// CXmlZdfFields: reads the Ry field file ("database/zdffields.xml") into the variable
// database of a Ry combination. Elements ZDFFIELD and ZDFGROUP, at any depth, are a variable
// and a group, their values in attributes; names are compared ignoring case, a later
// attribute wins. Every Ry variable is a simple text (110 to 112 barcodes) with the standard
// value 3. The groups come from the file; the program never writes it.
#include <cstdint>
#include <string>

#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/XmlWrapper.h"

class CXmlZdfFields : public qel::CXmlWrapper {
 public:
  // The target is borrowed and may be none.
  explicit CXmlZdfFields(CDbLayoutFields* target) : m_target(target) {}
  ~CXmlZdfFields() override { m_target = nullptr; }

  // Reads the file into the target. Nothing for an empty path. A missing file, one that does
  // not parse or one without variables is shown once, naming the file; the result is then false.
  virtual bool Load(const std::u16string& path);
  // Walks the node and everything below it.
  virtual void IterateNodes(const qel::XmlNode& node);
  // Store the attributes of one element; the number of attributes the element has.
  virtual std::uint32_t GetAttrVariable(const qel::XmlNode& node, CLayoutFieldVar* variable);
  virtual std::uint32_t GetAttrGroup(const qel::XmlNode& node, CVarFieldGroup* group);

 private:
  CDbLayoutFields* m_target;
  int m_added = 0;  // variables the target took during Load
};
