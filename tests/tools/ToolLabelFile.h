#pragma once
// An empty label of a price labeller written as a label file ("*.lay"), and an older code
// file of one code structure, for the import tests.
#include <string>

#include "QelToolRun.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Combination.h"

namespace qeltest {

inline bool WriteLabelFile(const std::string& path, std::int32_t id, const std::u16string& name) {
  CCombination env(u"", u"e", kDeviceVy);
  qel::CLabel label(kDeviceVy, &env);
  qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.ID = id;
  attrs.NAME = name;
  label.ApplyLayoutAttrs(attrs);
  return label.SaveFile(qel::Utf8ToUtf16(path));
}

// Code structure 9 "Alt", its path.
inline std::string WriteOldCodeFile(const TempDir& dir, const std::string& name) {
  return Write(dir, name,
               "<?xml version=\"1.0\"?><Codes><CODE><Nummer>9</Nummer><Bezeichnung>Alt</Bezeichnung>"
               "<Codetyp>300</Codetyp><Devicetyp>4</Devicetyp></CODE></Codes>");
}

}  // namespace qeltest
