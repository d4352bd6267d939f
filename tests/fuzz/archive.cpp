// The binary archive: the first part is a list of reads (one byte each: which value), the
// second the archive's bytes. Whatever is read is written again and must read back the same
// (texts come back the same whether they were stored in the 8-bit or the UTF-16 form).
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Archive.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Value = std::variant<std::uint64_t, std::u16string, std::vector<std::uint8_t>>;

// One read of kind op; false when the archive fails.
bool Read(qel::CArchive& ar, std::uint8_t op, Value* out) {
  auto number = [&](auto v) {
    if (!ar.Io(v)) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    *out = bits;
    return true;
  };
  switch (op % 13) {
    case 0: return number(std::int8_t{});
    case 1: return number(std::uint8_t{});
    case 2: return number(std::int16_t{});
    case 3: return number(std::uint16_t{});
    case 4: return number(std::int32_t{});
    case 5: return number(std::uint32_t{});
    case 6: return number(std::int64_t{});
    case 7: return number(std::uint64_t{});
    case 8: return number(float{});
    case 9: return number(double{});
    case 10: {
      std::u16string s;
      if (!ar.ReadString(s)) return false;
      *out = s;
      return true;
    }
    case 11: {
      std::uint64_t n = 0;
      if (!ar.ReadCount(n)) return false;
      *out = n;
      return true;
    }
    default: {
      std::vector<std::uint8_t> b;
      if (!ar.ReadBytes(b, op / 13)) return false;
      *out = b;
      return true;
    }
  }
}

void Write(qel::CArchive& ar, std::uint8_t op, const Value& v) {
  auto n = [&](auto t) {
    std::memcpy(&t, &std::get<std::uint64_t>(v), sizeof t);
    ar.Io(t);
  };
  switch (op % 13) {
    case 0: return n(std::int8_t{});
    case 1: return n(std::uint8_t{});
    case 2: return n(std::int16_t{});
    case 3: return n(std::uint16_t{});
    case 4: return n(std::int32_t{});
    case 5: return n(std::uint32_t{});
    case 6: return n(std::int64_t{});
    case 7: return n(std::uint64_t{});
    case 8: return n(float{});
    case 9: return n(double{});
    case 10: return ar.WriteString(std::get<std::u16string>(v));
    case 11: return ar.WriteCount(std::get<std::uint64_t>(v));
    default: return ar.WriteBytes(std::get<std::vector<std::uint8_t>>(v));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = fuzz::Parts(data, size, 2);
  parts.resize(2);
  const std::string_view ops = parts[0], bytes = parts[1];
  qel::CArchive in(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  std::vector<Value> values;
  for (char op : ops) {
    Value v;
    if (!Read(in, static_cast<std::uint8_t>(op), &v)) break;
    values.push_back(std::move(v));
  }
  qel::CArchive out;
  for (std::size_t i = 0; i < values.size(); ++i) Write(out, static_cast<std::uint8_t>(ops[i]), values[i]);
  const std::vector<std::uint8_t> stored = out.TakeBuffer();
  qel::CArchive back{std::span<const std::uint8_t>(stored)};
  for (std::size_t i = 0; i < values.size(); ++i) {
    Value v;
    if (!Read(back, static_cast<std::uint8_t>(ops[i]), &v) || v != values[i]) std::abort();
  }
  if (!back.IsAtEnd()) std::abort();
  return 0;
}
