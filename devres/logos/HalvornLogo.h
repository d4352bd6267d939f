#pragma once
// CHalvornLogo: the project resource of one device logo. The logo itself is the file "icn"
// followed by the five-digit number in the combination's device folder; the resource keeps the
// file name, the logo's size, the compression in which it is sent and, once loaded, a copy of
// the file bytes. Renaming to another number moves the file; importing from another
// combination copies it; the resource never deletes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devres/resources/HalvornResource.h"

class CHalvornLogo : public CHalvornResource {
 public:
  CHalvornLogo() = default;
  ~CHalvornLogo() override = default;

  ResourceKind GetKind() const override { return kResourceLogo; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  // The base record, then file name, width, height, LOGOCOMPRE and data size; the bytes
  // themselves stay in the file (a loaded logo has none until LoadFileData).
  bool Serialize(qel::CArchive& ar) override;
  // Without an owner nothing changes and the result is false. Name and number unchanged:
  // false. A new name is set; an unchanged number then gives true. A number outside 1 to 9999
  // gives false, one another logo has message 1236 and false; else the file moves to
  // "icn%05d" of the new number and the result is the move's (number and file stay on failure).
  bool Rename(std::u16string_view name, int32_t number) override;
  // The logo as a VyNet file the user chooses (through CLogoExchange).
  bool ExportVyNetFile() override;

  using CHalvornResource::Assign;
  // The base data, width, height, LOGOCOMPRE and file name; the own file data are dropped.
  virtual void Assign(const CHalvornLogo& logo);
  // This logo as a copy of source for another combination: base data and the number given,
  // no size and compression; with a folder the file is copied to "icn%05d" there and its data
  // are read from the copy.
  virtual void ImportFrom(const CHalvornLogo* source, int32_t number, const std::u16string& folder);
  virtual void SetWidth(int32_t pixels) { m_width = pixels; }
  virtual void SetHeight(int32_t pixels) { m_height = pixels; }
  // Replaces the file data with a copy of size bytes (none for no bytes or size 0).
  virtual void SetFileData(const uint8_t* bytes, size_t size);
  virtual bool HasFileName() const { return !m_fileName.empty(); }
  // The file name; with the folder, the owner's device folder and a separator before it.
  virtual std::u16string GetFilePath(bool withFolder) const;
  // The file's full path in the owner's device folder; empty without a file name or without
  // a folder to find it in, where a bare name would be looked up in the current folder.
  std::u16string GetFileLocation() const;
  // Keeps name and extension of the path (up to 256 code units each).
  virtual void SetFileName(std::u16string_view path);
  // Reads the whole file (GetFileLocation) into the file data; without one, or unreadable, none.
  virtual bool LoadFileData();
  // Message 1158 without a file name; else the logo options dialog (CLogoOptionsEditor): on
  // OK LOGOCOMPRE takes its compression and Rename its name and number, whose result counts;
  // with name and number as they were, whether the compression changed.
  virtual bool EditProperties();

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // LOGOCOMPRE: the compression used when the logo is sent.
  int32_t GetLogoCompression() const { return m_compression; }
  void SetLogoCompression(int32_t compression) { m_compression = compression; }
  const std::u16string& GetFileName() const { return m_fileName; }
  const std::vector<uint8_t>& GetFileData() const { return m_fileData; }
  // Bytes of the file data; after an archive load the archived count while the data are empty.
  int32_t GetDataSize() const { return m_dataSize; }

  // "icn%05d" of the number in the folder.
  static std::u16string LogoFilePath(const std::u16string& folder, int32_t number);

 private:
  // The whole file at path into the file data; false when it cannot be read or is empty.
  bool ReadData(const std::u16string& path);

  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_compression = 0;
  std::u16string m_fileName;
  std::vector<uint8_t> m_fileData;
  int32_t m_dataSize = 0;
};
