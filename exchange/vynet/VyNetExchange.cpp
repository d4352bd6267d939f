#include "exchange/vynet/VyNetExchange.h"

#include "codes/structures/CodeFieldData.h"
#include "devres/codestructures/CsManager.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoExchange.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/stdlayouts/StdLayouts.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetCodeInterpreter.h"
#include "exchange/vynet/VyNetCommands.h"
#include "label/CodeFieldExchange.h"
#include "label/Label.h"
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
    CParserVyLayout writer(kVyNetWriterByDevice, &commands, kVyNetFileVersion);
    return writer.WriteCodeData(&field) && commands.GetCount() > 0 && commands.SaveAs(true);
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

CVyNetCodeFieldExchange g_codeFields;
CVyNetLogoExchange g_logos;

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
  SetStdLayoutApplier(ApplyStdLayoutToLabel);
}

void UninstallVyNetExchange() {
  SetCodeFieldExchange(nullptr);
  SetLogoExchange(nullptr);
  SetStdLayoutApplier(nullptr);
}

}  // namespace qel
