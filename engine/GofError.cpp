#include "engine/GofError.h"

#include <iterator>

namespace {

struct ErrorName {
  GofError code;
  const char* name;
};

constexpr ErrorName kNames[] = {
#define GOF_ERROR(constant, value, name) {constant, name},
#include "engine/GofErrorList.h"
#undef GOF_ERROR
};

constexpr bool EachValueOnce() {
  for (const ErrorName& a : kNames)
    for (const ErrorName* b = &a + 1; b != std::end(kNames); ++b)
      if (a.code == b->code) return false;
  return true;
}
static_assert(EachValueOnce(), "a result value has two names in GofErrorList.h");

}  // namespace

const char* GofErrorName(GofError err) {
  for (const ErrorName& n : kNames)
    if (n.code == err) return n.name;
  return "?";
}
