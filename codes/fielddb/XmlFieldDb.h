#pragma once
// CXmlFieldDb: reads the field database file ("database/fenar.xml") into a variable database
// for one device type. Every element LAY_DEFD, at any depth, is one row; its child elements
// hold the values. Names are compared ignoring case, a later value of a row wins. The row's
// product group ("TA" Vy and label printer, "TL" Qo, Fe2 and Tza) and printer flag give the
// variable its device type; the reader keeps only the rows meant for its own type, then adds
// the twelve fixed groups. The program never writes the file.
#include <string>

#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/XmlWrapper.h"

class CXmlFieldDb : public qel::CXmlWrapper {
 public:
  // The target is borrowed and may be none.
  CXmlFieldDb(CDbLayoutFields* target, DeviceType type) : m_target(target), m_type(type) {}
  ~CXmlFieldDb() override { m_target = nullptr; }

  // Reads the file into the target. Nothing for a reader of type 8. A missing file, one that
  // does not parse, one with rows of an unknown product group or one that gives no variable
  // for a type the file serves is shown once, naming the file; the result is then false.
  // The fixed groups are added whenever the file exists.
  virtual bool Load(const std::u16string& path);
  // Stores the value of one child element of a row.
  virtual void GetVariable(const qel::XmlNode& node, CLayoutFieldVar* variable);
  // Walks the node and everything below it.
  virtual void IterateFieldDbNodes(const qel::XmlNode& node);
  // "TA": 2, or 6 for a printer row read for type 6; "TL": 1, or 16 for a printer row read
  // for type 16; else 0, and the file counts as damaged.
  virtual void SetVariableDeviceType(CLayoutFieldVar* variable);
  virtual void CreateFieldGroups();
  // Whether this reader's database takes variables of that type.
  virtual bool AcceptsDeviceType(DeviceType type) const;

 private:
  void ReadRow(const qel::XmlNode& row);

  CDbLayoutFields* m_target;
  DeviceType m_type;
  int m_added = 0;            // variables the target took during Load
  bool m_badRowShown = false;  // the message of a row without product group, once per file
};
