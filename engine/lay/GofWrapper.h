#pragma once
// Base of the designer's device resource builder; one instance lives for the whole run.
class CGofWrapper {
 public:
  virtual ~CGofWrapper() = default;
};

extern CGofWrapper theGofWrapper;
