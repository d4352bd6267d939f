#include "exchange/vynet/VyNetExchange.h"

#include "codes/structures/CodeFieldData.h"
#include "devres/codestructures/CsManager.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoExchange.h"
#include "devres/resources/HalvornFont.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/stdlayouts/StdLayouts.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetCodeInterpreter.h"
#include "exchange/vynet/VyNetCommands.h"
#include "label/CodeFieldExchange.h"
#include "label/Label.h"
#include "label/LabelExchange.h"
#include "label/LayoutFieldCode.h"

namespace qel {

namespace {

class CVyNetCodeFieldExchange : public CCodeFieldExchange {
 public:
  int GetCodeDefinition(CCodeStructureSource& manager, CCodeFieldData& data, CCodeStructure& structure,
                        int programVersion, std::u16string& out) override {
    return CVyNetCodeInterpreter(dynamic_cast<CCsManager*>(&manager))
        .GetCodeDefinition(&data, &structure, programVersion, out);
  }
  int GetRyCodeDefinition(CCodeStructureSource& manager, CCodeFieldData& data, CCodeStructure& structure,
                          std::u16string& out) override {
    return CVyNetCodeInterpreter(dynamic_cast<CCsManager*>(&manager)).GetRyCodeDefinition(&data, &structure, out);
  }
  int ExportCodeData(CLayoutFieldCode& field) override {
    CVyNetCommands commands;
    return Write(field, commands) && commands.SaveAs(true);
  }
  bool HasCodeData(CLayoutFieldCode& field) override {
    CVyNetCommands commands;
    return Write(field, commands);
  }

 private:
  static bool Write(CLayoutFieldCode& field, CVyNetCommands& commands) {
    CParserVyLayout writer(kVyNetWriterByDevice, &commands, kVyNetFileVersion);
    return writer.WriteCodeData(&field) && commands.GetCount() > 0;
  }
};

class CVyNetLogoExchange : public CLogoExchange {
 public:
  bool WriteVyNet(CVyNetCommands& commands, int32_t writerMode, const CGofLogo& logo, DeviceType target,
                  int32_t programVersion, CProgressControl* progress) override {
    return CParserVyResourcen(writerMode, &commands, progress).WriteLogo(&logo, target, programVersion);
  }
  bool ReadVyNet(CVyNetCommands& commands, CGofLogo& logo, CProgressControl* progress) override {
    return CParserVyResourcen(kVyNetReaderMode, &commands, progress).ReadLogo(&logo);
  }
  // The Qo logo table is the table-text converter's; it steps a range progress only.
  bool WriteQoTable(CTableTextFile& file, const CGofLogo& logo, CProgressControl* progress) override {
    return ExportLogoQoTable(logo, &file, dynamic_cast<CRangeProgressControl*>(progress));
  }
  bool SaveVyNetFile(const CGofLogo& logo) override {
    CVyNetCommands commands;
    return WriteVyNet(commands, kVyNetWriterByDevice, logo, kDeviceVy, kVyNetFileVersion, nullptr) &&
           commands.SaveAs(true);
  }
};

class CVyNetFontExchange : public CFontExchange {
 public:
  bool SaveVyNetFile(const CVyFont& font) override {
    CVyNetCommands commands;
    return CParserVyResourcen(kVyNetWriterByDevice, &commands, nullptr).WriteFont(&font) && commands.GetCount() > 0 &&
           commands.SaveAs(true);
  }
};

class CVyNetLabelExchange : public CLabelExchange {
 public:
  bool ExportVyNet(CLabel& label, CVyNetCommands& commands, int writerMode, bool withData, bool withEx,
                   std::uint16_t programVersion, DeviceType target, const TYVyNetPrintOptions* print,
                   CProgressControl* progress) override {
    return ExportLabelVyNet(label, commands, writerMode, withData, withEx, programVersion, target, print, progress);
  }
  bool ExportVyNetData(CLabel& label, CVyNetCommands& commands, std::uint16_t programVersion,
                       CProgressControl* progress) override {
    return ExportLabelVyNetData(label, commands, programVersion, progress);
  }
  bool SaveVyNetFile(CLabel& label, const std::u16string& path, bool withData) override {
    return qel::SaveVyNetFile(label, path, withData);
  }
  bool ReadVyNetLayout(CLabel& label, CVyNetCommands& commands, CProgressControl* progress) override {
    return qel::ReadVyNetLayout(label, commands, progress);
  }
  bool LoadVyNetDataFile(CLabel& label, const std::u16string& path, CProgressControl* progress,
                         bool showResult) override {
    return qel::LoadVyNetDataFile(label, path, progress, showResult);
  }
  bool ExportQoTables(CLabel& label, int form, bool narrow, CTableTextFile* etst, CTableTextFile* fost,
                      CProgressControl* progress) override {
    return ExportLabelQoTables(label, static_cast<TableTextForm>(form), narrow, etst, fost,
                               dynamic_cast<CRangeProgressControl*>(progress));
  }
  bool ApplyStdLayout(CLabel& label, DotsPerMetre resolution, int index, int variant) override {
    return ApplyStdLayoutToLabel(label, resolution, index, variant);
  }
};

CVyNetCodeFieldExchange g_codeFields;
CVyNetLogoExchange g_logos;
CVyNetFontExchange g_fonts;
CVyNetLabelExchange g_labels;

}  // namespace

bool CVyNetFontCommands::WriteFont(::VyNetWriterMode mode, const CVyFont& font, CProgressControl* progress) {
  return CParserVyResourcen(static_cast<int>(mode), &m_commands, progress).WriteFont(&font);
}

bool CVyNetFontCommands::ReadFont(CVyFont& font, CProgressControl* progress) {
  return CParserVyResourcen(kVyNetReaderMode, &m_commands, progress).ReadFont(&font);
}

void InstallVyNetExchange() {
  SetCodeFieldExchange(&g_codeFields);
  SetLogoExchange(&g_logos);
  SetFontExchange(&g_fonts);
  SetLabelExchange(&g_labels);
}

void UninstallVyNetExchange() {
  SetCodeFieldExchange(nullptr);
  SetLogoExchange(nullptr);
  SetFontExchange(nullptr);
  SetLabelExchange(nullptr);
}

}  // namespace qel
