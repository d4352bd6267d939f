#pragma once
// Content records of lines (kind 1) and rectangles (kind 2): they carry nothing of their own.
#include "devfield/fielddata/GofLayFieldData.h"

class CGofLayFieldLineData : public CGofLayFieldData {
 public:
  CGofLayFieldLineData() : CGofLayFieldData(kLayLine) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
};

class CGofLayFieldRectData : public CGofLayFieldData {
 public:
  CGofLayFieldRectData() : CGofLayFieldData(kLayRect) {}
  bool Assign(const CGofLayFieldData& other) override { return AssignSame(*this, other); }
};
