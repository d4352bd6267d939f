#pragma once
// Keeps the label's shared graphics state (drawing state, text style, clip, colours) and puts
// it back when the scope ends, on every path out of a handler.
#include "engine/gr/GrContext.h"

class LayContextSaver {
 public:
  explicit LayContextSaver(GrContext* gc) : gc_(gc) { GrSaveState(gc_, &saved_); }
  ~LayContextSaver() { GrRestoreState(gc_, &saved_); }
  LayContextSaver(const LayContextSaver&) = delete;
  LayContextSaver& operator=(const LayContextSaver&) = delete;

 private:
  GrContext* gc_;
  GrSavedState saved_{};
};
