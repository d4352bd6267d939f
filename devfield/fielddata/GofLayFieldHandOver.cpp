/*
 * Translates a content record into the arguments of LayFieldSetData and passes them on.
 * SetLayFieldContent turns away null pointers and mismatched kinds first, then GetLayFieldContent
 * fills the members that belong to the record's kind and leaves the others empty, 0 or null.
 */
#include "devfield/fielddata/GofLayFieldHandOver.h"

#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/text/DeviceText.h"

namespace {

// Also turns CR LF into LF, and ends at the first zero character because the text goes over as a C
// string.
std::string Utf8(const std::u16string& text) {
  std::string out;
  WideToMultiByteAlloc(text.c_str(), &out, kCodePageUtf8);
  return out;
}

}  // namespace

GofLayFieldContent GetLayFieldContent(const CGofLayFieldData& data) {
  GofLayFieldContent c;
  switch (data.GetType()) {
    case kLayText:
    case kLaySimpleText:
      if (auto* t = dynamic_cast<const CGofLayFieldTextBase*>(&data)) c.text = Utf8(t->GetText());
      break;
    case kLayLogo:
    case kLayRegion:
      if (auto* n = dynamic_cast<const CGofLayFieldNumberData*>(&data)) c.number = n->GetNumber();
      break;
    case kLayCode:
      if (auto* code = dynamic_cast<const CGofLayFieldCodeData*>(&data)) c.code = code->GetLayCodeData();
      break;
    case kLayClock:
      if (auto* clock = dynamic_cast<const CGofLayFieldClockData*>(&data)) {
        c.text = Utf8(clock->GetText());
        c.time = &clock->GetTime();
      }
      break;
    // The other kinds give an empty content, yet SetLayFieldContent still calls the engine with
    // it.
    default:
      break;
  }
  return c;
}

GofError SetLayFieldContent(LayField* field, const CGofLayFieldData* data) {
  if (!field || !data || field->kind != data->GetType()) return kGofBadArgument;
  const GofLayFieldContent c = GetLayFieldContent(*data);
  return LayFieldSetData(field, c.text.c_str(), c.number, c.code, c.time);
}
