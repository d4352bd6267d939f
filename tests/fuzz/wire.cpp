// The replies of the communication server and of the store software as their wires carry
// them: a message body of length-prefixed fields, and a line of tab-separated typed values.
// What decodes encodes again to what decodes to the same.
#include <cstdlib>
#include <string>

#include "exchange/nux/NuxWire.h"
#include "exchange/pym/PymWire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    qel::NuxFields fields;
    if (!qel::NuxDecode(body, fields)) return 0;
    // The encoded message carries its total length first.
    const std::string encoded = qel::NuxEncode(fields);
    qel::NuxFields again;
    if (encoded.size() < 4 || !qel::NuxDecode(encoded.substr(4), again) || again != fields) std::abort();
    return 0;
  }
  const std::vector<std::string> fields = pym::SplitFields(body.substr(0, body.find('\n')));
  if (pym::SplitFields(pym::JoinFields(fields)) != fields) std::abort();
  for (const std::string& f : fields) {
    pym::Value v;
    if (!pym::DecodeValue(f, &v)) continue;
    pym::Value back;
    if (!pym::DecodeValue(pym::EncodeValue(v), &back) || back.kind != v.kind || back.text != v.text ||
        back.number != v.number)
      std::abort();
  }
  return 0;
}
