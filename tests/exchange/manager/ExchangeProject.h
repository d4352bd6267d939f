#pragma once
// A project in memory for the send and fetch runs: one combination with a label that uses two
// logos, a font converted from an installed face, and devices; saved where qeltool finds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devres/DeviceFontFixture.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "platform/File.h"
#include "project/Solution.h"

namespace managertest {

// A label of 60 x 40 mm: a line on top and logos 1 and 2 below.
inline std::string LabelXml(DeviceType type, int id = 32, const std::string& name = "Preis") {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"" + std::to_string(type) +
         "\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"" +
         std::to_string(id) + "\" NAME=\"" + name + "\">"
         "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
         "<FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"30000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
         "<FIELD ID=\"907\" POS_X=\"20000\" POS_Y=\"30000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"2\"/></FIELD>"
         "</LAYOUT></dataroot>\n";
}

// A logo of 16 x h dots: a frame, its height telling logos apart.
inline CGofLogo FrameLogo(int number, int h, const std::u16string& name) {
  std::string bytes{0, 16, 0, static_cast<char>(h)};
  for (int y = 0; y < h; ++y) bytes += (y == 0 || y == h - 1) ? std::string("\xFF\xFF") : std::string("\x80\x01");
  CGofLogo logo;
  EXPECT_TRUE(logo.SetData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), number, name));
  return logo;
}

inline std::string Slurp(const std::u16string& path) {
  std::string bytes;
  plat::ReadWholeFile(qel::Utf16ToUtf8(path), bytes);
  return bytes;
}

class ExchangeProject {
 public:
  explicit ExchangeProject(DeviceType type, const std::u16string& name = u"Laden") {
    solution.AddCombination(std::make_unique<CCombination>(u"", name, type));
    c = solution.GetCombination();
  }
  CHalvornLabel* AddLabel(const std::string& xml) {
    std::unique_ptr<qel::CLabel> label = GetLabelXmlCodec()->Load(c->GetDeviceType(), c, qel::Utf8ToUtf16(xml));
    EXPECT_NE(label, nullptr);
    if (!label) return nullptr;
    ResourceList list;
    EXPECT_EQ(solution.AddLabels({label.get()}, &list), 1);
    if (list.empty()) return nullptr;
    return static_cast<CHalvornLabel*>(list.back());
  }
  void AddLogo(int number, int h, const std::u16string& name) { EXPECT_TRUE(solution.AddLogoFile(FrameLogo(number, h, name))); }
  CHalvornFont* AddFont() {
    std::unique_ptr<CVyFont> font = fonttest::Convert(fonttest::ConvertOptions{});
    EXPECT_EQ(solution.AddFonts({font.get()}), 1);
    // A Vy-family font is numbered 60; the Qo and Ry families keep the font's own number word.
    ResourceList fonts;
    c->ListResources(fonts, kResourceFont, false);
    return fonts.empty() ? nullptr : static_cast<CHalvornFont*>(fonts.back());
  }
  // The three resources of the usual test: label 32 with logos 1 and 2, font 60.
  void AddUsual() {
    AddLogo(1, 4, u"Rahmen");
    AddLogo(2, 6, u"Hoch");
    AddFont();
    AddLabel(LabelXml(c->GetDeviceType()));
  }
  template <typename Device>
  Device* AddDevice(const std::u16string& name) {
    auto* d = new Device;
    d->SetNumber(c->GetNextFreeNumber(kResourceDevice, false));
    d->SetName(name);
    EXPECT_TRUE(c->AddResource(d, nullptr));
    return d;
  }
  ResourceList Resources(ResourceKind kind) {
    ResourceList list;
    c->ListResources(list, kind, false);
    return list;
  }

  CSolution solution;
  CCombination* c = nullptr;
};

}  // namespace managertest
