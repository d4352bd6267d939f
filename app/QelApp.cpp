#include "app/QelApp.h"

namespace qel {

CQelApp& QelGetApp() {
  static CQelApp app;
  return app;
}

}  // namespace qel
