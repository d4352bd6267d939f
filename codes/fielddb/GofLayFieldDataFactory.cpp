#include "codes/fielddb/GofLayFieldDataFactory.h"

#include "devfield/fielddata/CodeTextBytes.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldShapeData.h"
#include "foundation/Numbers.h"
#include "platform/Tick.h"

namespace {

// Code flags of a new barcode: the Qo family but the Fe2 has its own set.
constexpr std::uint32_t kCodeFlagsDefault = 8363;
constexpr std::uint32_t kCodeFlagsQo = 513;
constexpr std::uint32_t kBarHeightRy = 80;
constexpr std::uint32_t kDotsPer10mm = 80;

std::unique_ptr<CGofLayFieldData> MakeCode(const std::u16string& value, DeviceType type) {
  using C = CGofLayFieldCodeData;
  auto code = std::make_unique<C>();
  const bool qo = GetDevicePlatform(type) == 1 && type != kDeviceFe2;
  code->SetValue(C::CODE_DOTS, 2);
  code->SetValue(C::CODE_FLAGS, qo ? kCodeFlagsQo : kCodeFlagsDefault);
  code->SetValue(C::CODE_HEIGHT, type == kDeviceRy ? kBarHeightRy : 0);
  code->SetValue(C::CODE_RATIO, 1);
  code->SetValue(C::CODE_DP10MM, kDotsPer10mm);
  // Characters above U+00FF take their codes in the first page of the device's set; a value
  // without codes there, or too long, leaves the strings empty.
  std::string bytes;
  if (CodeTextToBytes(value, type, 0, &bytes)) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    code->SetCodeBytes(b, bytes.size());
    code->SetCompositeBytes(b, bytes.size());
    code->SetPlainBytes(bytes.c_str());
  }
  // The engine measures strings whose length is 0.
  code->SetValue(C::CODE_SSIZE_LIN, 0);
  code->SetValue(C::CODE_SSIZE_COMP, 0);
  return code;
}

template <typename T>
std::unique_ptr<CGofLayFieldData> MakeNumber(const std::u16string& value) {
  auto data = std::make_unique<T>();
  data->SetNumber(qel::ParseUnsigned32(value));
  return data;
}

template <typename T>
std::unique_ptr<CGofLayFieldData> MakeText(const std::u16string& text) {
  auto data = std::make_unique<T>();
  data->SetText(text);
  return data;
}

std::unique_ptr<CGofLayFieldData> MakeClock(const std::u16string& value) {
  auto clock = std::make_unique<CGofLayFieldClockData>();
  const plat::LocalTime now = plat::GetLocalTime();
  clock->SetTime(static_cast<std::uint16_t>(now.hour), static_cast<std::uint16_t>(now.minute),
                 static_cast<std::uint16_t>(now.second));
  clock->SetText(value);
  return clock;
}

}  // namespace

std::unique_ptr<CGofLayFieldData> CGofLayFieldDataFactory::CreateFieldData(std::int32_t kind, const std::u16string& value,
                                                                           DeviceType type) {
  switch (kind) {
    case kLayLine: return std::make_unique<CGofLayFieldLineData>();
    case kLayRect: return std::make_unique<CGofLayFieldRectData>();
    case kLayText: return MakeText<CGofLayFieldTextData>(value + u"\r\n" + value);
    case kLayCode: return MakeCode(value, type);
    case kLayLogo: return MakeNumber<CGofLayFieldIconData>(value);
    case kLayRegion: return MakeNumber<CGofLayFieldRgnData>(value);
    case kLaySimpleText: return MakeText<CGofLayFieldSimpleTextData>(value);
    case kLayStatistics: return std::make_unique<CGofLayFieldStatData>();
    case kLayClock: return MakeClock(value);
    default: return nullptr;
  }
}
