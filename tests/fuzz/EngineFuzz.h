#pragma once
// The device engine for a harness: started on the harness's folder for one input and
// stopped after it, and a label to put fields on.
#include <cstdint>
#include <string>

#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

class Engine {
 public:
  Engine() {
    GofSetResourcePath(Folder().c_str());
    GofInit();
  }
  ~Engine() {
    if (label_) LayDelete(label_);
    GofExit();
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // A label of w x h dots on the character-size list zgraId, or on none when it is missing.
  LayLabel* Label(int w, int h, std::uint16_t zgraId = 99) {
    static const std::uint8_t kNoSizes[1] = {0};
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
    req.zgraId = zgraId;
    if (LayCreate(&req, &label_) != kGofOk) {
      req.zgr = kNoSizes;
      if (LayCreate(&req, &label_) != kGofOk) label_ = nullptr;
    }
    return label_;
  }

  LayField* Field(int kind, GofRect r, std::uint32_t attr, std::uint16_t size, std::uint16_t font) {
    if (!label_) return nullptr;
    LayFieldRequest fr{label_, static_cast<std::uint16_t>(kind), size, font, r, attr, 0};
    LayField* f = nullptr;
    return LayFieldCreate(&fr, &f) == kGofOk ? f : nullptr;
  }

  // Draws one field at once, as the designer's preview does, and the whole label.
  void Draw(LayField* f) {
    if (!f) return;
    LayFieldInvalidate(f);
    LayFieldDraw(f);
  }
  void DrawLabel() {
    if (label_) LayDrawLabel(label_);
  }

 private:
  LayLabel* label_ = nullptr;
};

inline std::uint32_t Le32(std::string_view s) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < s.size(); ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
  return v;
}

}  // namespace fuzz
