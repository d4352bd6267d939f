#pragma once
// What the label model and the device resources ask of the VyNet codecs, which lie above
// them: barcode definitions and content records of barcode fields, fonts and logos as
// resource records. Installing announces the implementations to the lower layers.
#include "devres/fonts/VyFontVyNet.h"

namespace qel {

class CVyNetCommands;

// A Vy font's view of a command list: the resource writer and reader on that list.
class CVyNetFontCommands : public CVyFontCommandList {
 public:
  explicit CVyNetFontCommands(CVyNetCommands& commands) : m_commands(commands) {}
  bool WriteFont(::VyNetWriterMode mode, const CVyFont& font, CProgressControl* progress) override;
  bool ReadFont(CVyFont& font, CProgressControl* progress) override;

 private:
  CVyNetCommands& m_commands;
};

// The barcode, logo and label hooks of the lower layers, set to the VyNet codecs, the Qo
// table converter and the standard layout catalogue (uninstalling takes them back).
void InstallVyNetExchange();
void UninstallVyNetExchange();

}  // namespace qel
