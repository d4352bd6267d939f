#pragma once
// CLayoutFieldCode: a barcode whose content the code structure of its variable builds from
// the current texts of the label's variables: the code string, the composite string and the
// plain text. A bar height of 0 fits the bars to the field.
#include <cstdint>
#include <memory>
#include <string>

#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "label/LayoutField.h"

class CCodeFieldData;
class CCedListFieldData;
class CCodeStructure;
class CCodeStructureSource;

namespace qel {

class CLayoutFieldCode : public CLayoutField {
 public:
  CLayoutFieldCode(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  ~CLayoutFieldCode() override;

  LayFieldKind GetKind() const override { return kLayCode; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayCode); }
  void UpdateContent() override;
  std::int32_t RenderDeviceField() override;
  bool SerializeData(std::int32_t version, CArchive& archive) override;

  // Through the device exchange: 0 without it, content record, variable or owner.
  virtual int ExportVyNetCodeData();
  // Whether ExportVyNetCodeData has anything to save.
  virtual bool HasVyNetCodeData();
  virtual int GetVyNetCodeDefinition(int programVersion, std::u16string& out);
  // The strings of the data's code structure (by its code field and project number, else
  // the standard one) built from the contents into the data; empty without structure.
  // False without manager, data or structure, or when the build failed.
  virtual bool FillCodeStrings(CCodeFieldData* data, CCedListFieldData* contents);

  // Why the last content update gave the engine no code bytes (0: it did): a built string
  // the symbol cannot take, or a character without a byte on the device.
  GofError GetContentError() const { return m_contentError; }
  // Why the last build of the field's code structure failed (a CodeStructureError; 0: it
  // did not): what the engine then refuses is the structure's fault.
  std::int32_t GetStructureError() const { return m_structureError; }
  // The record of the last draw, with the bar height it was drawn at.
  const CGofLayFieldCodeData* GetDrawingCopy() const { return m_drawCopy.get(); }
  // The engine draws the last fit to the field's height took.
  int GetFitDraws() const { return m_fitDraws; }
  // The bar height in dots the last draw fitted to the field (a record whose height is 0
  // fits its bars to the field); 0 when nothing fitted or no fit was needed.
  std::int32_t GetFittedBarHeight() const { return m_fittedHeight; }

 private:
  // Code bytes of the built string into the record, by the symbol's rules.
  GofError TakeCodeBytes(CGofLayFieldCodeData& record, std::string_view code) const;
  // Draws with bar heights from the field's height down until the symbol fits.
  void FitToHeight();
  CCodeStructure* FindStructure(CCodeStructureSource& manager, const CCodeFieldData& data) const;
  // Turned by 90 or 270 degrees.
  bool TurnedSideways() const;
  // The data columns of the PDF417 the last draw gave; 0 when it drew none.
  std::int32_t DrawnPdf417Columns();

  std::unique_ptr<CGofLayFieldCodeData> m_drawCopy;
  GofError m_contentError = kGofOk;
  std::int32_t m_structureError = 0;
  int m_fitDraws = 0;
  std::int32_t m_fittedHeight = 0;
};

}  // namespace qel
