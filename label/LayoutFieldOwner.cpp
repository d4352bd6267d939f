#include "label/LayoutFieldOwner.h"

namespace qel {

std::int32_t CLayoutFieldOwner::MicrometresToDots(MicrometreCoord length) const {
  return qel::MicrometresToDots(length, GetLayoutAttrs().DPM);
}

MicrometreCoord CLayoutFieldOwner::DotsToMicrometres(std::int32_t dots) const {
  return qel::DotsToMicrometres(dots, GetLayoutAttrs().DPM);
}

Rect CLayoutFieldOwner::RectMicrometresToDots(const Rect& r) const {
  return {MicrometresToDots(r.left), MicrometresToDots(r.top), MicrometresToDots(r.right),
          MicrometresToDots(r.bottom)};
}

Rect CLayoutFieldOwner::RectDotsToMicrometres(const Rect& r) const {
  return {DotsToMicrometres(r.left), DotsToMicrometres(r.top), DotsToMicrometres(r.right),
          DotsToMicrometres(r.bottom)};
}

}  // namespace qel
