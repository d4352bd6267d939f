#pragma once
// Labels for the file tests: a combination of the test database of one device type, the
// test's size table and, on request, code structures; a running engine with fonts.
#include <memory>

#include "LabelFixture.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"
#include "tests/support/CaptureMessages.h"

namespace labeltest {

class FileEnvironment : public CLabelEnvironment {
 public:
  explicit FileEnvironment(DeviceType type) : db(MakeDatabase(type)) {}
  CDbLayoutFields* GetFieldDatabase() const override { return db.get(); }
  CCodeStructureSource* GetCodeStructureManager() const override { return structures; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = kSizeRecords;
    return SizeTable().data();
  }
  std::unique_ptr<CDbLayoutFields> db;
  CCodeStructureSource* structures = nullptr;
};

// A label of the type, 80 x 60 mm at 8 dots per millimetre, with its engine side.
inline CLayoutAttrs FileLabelAttrs(DeviceType type) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = type;
  a.DPM = 8000;
  a.LABEL_X = a.SIZE_X = 80000;
  a.LABEL_Y = a.SIZE_Y = 60000;
  return a;
}

// Puts a field of the variable on top of the label; the field, or none when refused.
inline CLayoutField* PutField(CLabel& label, VariableId id, const Rect& r) {
  std::unique_ptr<CLayoutField> f = CLayoutFieldFactory::CreateField(&label, id, r);
  CLayoutField* raw = f.get();
  return f && label.InsertField(65535, f) ? raw : nullptr;
}

}  // namespace labeltest
