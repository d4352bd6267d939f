#pragma once
// CHalvornFont: the project resource of one device font, numbered 60 to 78. The font is the
// file "fnt" + five digits in the combination's device folder; the digits are the font
// number word inside the file, so renumbering and importing rewrite the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devres/resources/HalvornResource.h"

inline constexpr int32_t kFirstFontNumber = 60;
inline constexpr int32_t kLastFontNumber = 78;

// The project number a device font file asks for: by its font page where the family numbers
// fonts that way (60 + page - 1), else the number in its header.
constexpr int32_t IncomingFontNumber(int32_t platform, int page, int32_t headerNumber) {
  return platform != 1 && platform != 8 && page >= 1 && page <= 19 ? page + 59 : headerNumber;
}

class CHalvornFont : public CHalvornResource {
 public:
  CHalvornFont() = default;
  ~CHalvornFont() override = default;

  ResourceKind GetKind() const override { return kResourceFont; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  // The base record, then file name, VEKT_TBL, WNDFNT_NAME, WNDFNT_SIZE, WNDFNT_FMT,
  // WNDFNT_WEIGHT and the Tza-format flag; the bytes stay in the file.
  bool Serialize(qel::CArchive& ar) override;
  // False for no change or an unreadable font file. A new name is written into the file in
  // place. A new number (60 to 78, not taken: else message 1236) writes the font under its
  // new file name first; only when that file exists is the old one removed, and a step that
  // fails leaves number and file name as they were.
  bool Rename(std::u16string_view name, int32_t number) override;
  // The font as a VyNet file the user chooses (through CFontExchange).
  bool ExportVyNetFile() override;

  using CHalvornResource::Assign;
  // The base data, the file name and the face settings; the own file data are dropped.
  virtual void Assign(const CHalvornFont& font);
  // A copy of a font of another combination: the number clamped to 60..78, the font file
  // rewritten with it into the folder (when given) and its image as file data.
  virtual void ImportFrom(const CHalvornFont* source, int32_t number, const std::u16string& folder);
  virtual void SetFileData(const uint8_t* bytes, size_t size);
  virtual bool HasFileName() const { return !m_fileName.empty(); }
  // The file name; with the folder, the owner's device folder and a separator before it.
  virtual std::u16string GetFilePath(bool withFolder) const;
  // Keeps name and extension of the path (up to 256 code units each).
  virtual void SetFileName(std::u16string_view path);
  // Reads the whole file into the file data; without a file, or unreadable, none.
  virtual bool LoadFileData();
  // The font properties dialog (CFontOptionsEditor); on OK Rename with its name and number.
  virtual bool EditProperties();

  // The file's full path in the owner's device folder; empty without a file name or folder.
  std::u16string GetFileLocation() const;
  const std::u16string& GetFileName() const { return m_fileName; }
  const std::vector<uint8_t>& GetFileData() const { return m_fileData; }
  int32_t GetDataSize() const { return m_dataSize; }

  // Settings of the TrueType face the font was made from, kept for the project file.
  int32_t VEKT_TBL = 0;       // 1 when the font carries vector data
  int32_t WNDFNT_SIZE = 0;    // tenths of a point
  std::u16string WNDFNT_NAME;
  int32_t WNDFNT_WEIGHT = 0;
  int32_t WNDFNT_FMT = 0;     // 2 bold, 4 italic, 8 strikeout, 16 underline
  // 1 when the file is in the Tza format: not listed in "resource.inf", loaded by itself.
  int32_t GetTzaFormat() const { return m_tzaFormat; }
  void SetTzaFormat(int32_t value) { m_tzaFormat = value; }

  // "fnt%05d" of the font number word in the folder.
  static std::u16string FontFilePath(const std::u16string& folder, int numberWord);

 private:
  bool ReadData(const std::u16string& path);

  int32_t m_tzaFormat = 0;
  std::u16string m_fileName;
  std::vector<uint8_t> m_fileData;
  int32_t m_dataSize = 0;
};

// The font properties dialog, which the windows install; without one EditProperties is false.
class CFontOptionsEditor {
 public:
  virtual ~CFontOptionsEditor() = default;
  // Shows the dialog for the font; true on OK with the name and number chosen.
  virtual bool Edit(CHalvornFont& font, std::u16string& name, int32_t& number) = 0;
};
void SetFontOptionsEditor(CFontOptionsEditor* editor);
CFontOptionsEditor* GetFontOptionsEditor();

class CVyFont;
// The VyNet side of a font, which the exchange installs: a new command list, the font written
// in writer mode 1, saved as a file the user chooses. Without one the export fails.
class CFontExchange {
 public:
  virtual ~CFontExchange() = default;
  virtual bool SaveVyNetFile(const CVyFont& font) = 0;
};
void SetFontExchange(CFontExchange* exchange);
CFontExchange* GetFontExchange();
