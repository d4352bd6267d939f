#pragma once
// CGofResource: the device resource set of one combination. It knows the resource folder,
// keeps one entry per logo, region and font file of the device, owns the character-generator
// table, lets the resource library write the family's standard files, scans the folder and
// adds the standard fonts and logo to the combination. One subclass per device family.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "devres/folder/FamilyResources.h"
#include "devres/folder/GofZgr.h"
#include "devres/resources/ResourceOwner.h"
#include "engine/lay/GofWrapper.h"

// RscFileKind
inline constexpr std::int32_t kRscLogo = 1;
inline constexpr std::int32_t kRscRegion = 2;
inline constexpr std::int32_t kRscFont = 3;
// RscEntryState
inline constexpr std::int32_t kRscFound = 1;       // added by the folder scan
inline constexpr std::int32_t kRscRegistered = 3;  // every entry starts so

// Fonts below this id are page fonts (pages 0 to 19).
inline constexpr std::int32_t kFirstStandardFontId = 20480;

struct TYRscEntry {
  std::int32_t sequence = 0;
  std::int32_t deviceType = 0;  // the family code it was added for
  std::u16string fileName;      // prefix and the id in five digits
  std::int32_t kind = 0;        // RscFileKind
  std::int32_t id = 0;          // for fonts the font number
  std::int32_t state = kRscRegistered;
  std::int32_t sizeWord = -1;   // the font's size word once its header was read
  std::int32_t value = 0;       // fonts: 1 for the Tza format
  std::u16string displayName;   // the file name, or the font's name from its header
};

// True when the bytes begin a Tza font file (the mark "Tovk" at bytes 32 to 35).
bool IsTzaFontFile(const std::uint8_t* buffer, std::size_t length);

class CGofResource : public CGofWrapper {
 public:
  ~CGofResource() override;
  CGofResource(const CGofResource&) = delete;
  CGofResource& operator=(const CGofResource&) = delete;

  // The family's table, standard resources and folder scan; the result of writing the table.
  virtual bool Build() = 0;
  // The resource library writes the common files and the family's files into the folder.
  virtual void SaveResourceFiles(DeviceType familyCode);
  virtual void Save() = 0;
  virtual std::int32_t GetDotsPerMetre() const { return m_dotsPerMetre; }
  virtual std::int16_t GetSubModel() const { return m_subModel; }
  virtual std::u16string GetFolder() const { return m_folder; }
  virtual qel::CGofZgr* GetZgr() const { return m_zgr.get(); }
  virtual std::u16string GetResourceInfPath() const { return m_listPath; }
  // The display name of the font entry of that type and id; empty without one.
  virtual std::u16string GetFontFileName(DeviceType type, std::int32_t id) const;
  // The new entry, or null for a duplicate or a second page font on a page (Vy platform, Ry).
  virtual TYRscEntry* AddEntry(DeviceType type, std::int32_t kind, std::int32_t id, std::int32_t value,
                               bool addToProject);
  virtual TYRscEntry* FindEntry(DeviceType type, std::int32_t kind, std::int32_t id) const;
  virtual TYRscEntry* FindFontPageEntry(DeviceType type, std::int32_t page) const;
  // An entry for every logo, region and font file of the folder ("icn", "rgn", "fnt" and five
  // characters, the prefix in any letter case).
  virtual void ScanFolder(DeviceType type);
  // The table, then "resource.inf" with the registered and found logos and regions (CR LF).
  virtual void WriteResourceInf(DeviceType type);
  // A font or logo resource for the entry, offered to the owner; nonzero when it took it.
  virtual int AddEntryToProject(TYRscEntry* entry);
  virtual void RemoveAllEntries();
  virtual std::u16string GetFilePrefix(std::int32_t kind) const;
  virtual void ReadFontFileInfo(const std::u16string& path, TYRscEntry* entry);

  // Newest first.
  const std::list<std::unique_ptr<TYRscEntry>>& GetEntries() const { return m_entries; }
  CResourceOwner* GetOwner() const { return m_owner; }

 protected:
  CGofResource(CResourceOwner* owner, std::int32_t dotsPerMetre, std::int16_t subModel);
  void SetZgr(std::unique_ptr<qel::CGofZgr> zgr) { m_zgr = std::move(zgr); }

 private:
  std::list<std::unique_ptr<TYRscEntry>> m_entries;
  std::unique_ptr<qel::CGofZgr> m_zgr;
  std::u16string m_folder;
  std::int32_t m_dotsPerMetre;
  std::int16_t m_subModel;
  std::u16string m_listPath;
  CResourceOwner* m_owner;
  std::int32_t m_nextSequence = 0;
};

// What the seven families share: their family code, default table and standard resources.
class CGofResourceFamily : public CGofResource {
 public:
  bool Build() override;
  void Save() override { SaveResourceFiles(m_family.family); }
  // Deletes the table (and its file), makes the family's default table and writes it.
  virtual void CreateZgr();
  // Every standard region, font and the logo 44444 as entries, fonts and logo also as
  // project resources of the owner; starts from an empty list.
  virtual void RegisterStandardResources();
  DeviceType GetFamilyCode() const { return m_family.family; }

 protected:
  CGofResourceFamily(CResourceOwner* owner, DeviceType family, std::int32_t dotsPerMetre, std::int16_t subModel);

 private:
  qel::TYFamilyResources m_family;
};

class CGofResourceQo : public CGofResourceFamily {
 public:
  CGofResourceQo(CResourceOwner* owner, std::int16_t subModel) : CGofResourceFamily(owner, kDeviceQo, 8000, subModel) {}
};
class CGofResourceRy : public CGofResourceFamily {
 public:
  explicit CGofResourceRy(CResourceOwner* owner) : CGofResourceFamily(owner, kDeviceRy, 8000, 0) {}
};
class CGofResourceTzaThai : public CGofResourceFamily {
 public:
  explicit CGofResourceTzaThai(CResourceOwner* owner) : CGofResourceFamily(owner, kDeviceTzaThailand, 8000, 0) {}
};
class CGofResourceTzaKorean : public CGofResourceFamily {
 public:
  explicit CGofResourceTzaKorean(CResourceOwner* owner) : CGofResourceFamily(owner, kDeviceTzaKorea, 8000, 0) {}
};
class CGofResourceTzaChinese : public CGofResourceFamily {
 public:
  explicit CGofResourceTzaChinese(CResourceOwner* owner) : CGofResourceFamily(owner, kDeviceTzaChina, 8000, 0) {}
};
class CGofResourceVy : public CGofResourceFamily {
 public:
  CGofResourceVy(CResourceOwner* owner, std::int32_t dotsPerMetre)
      : CGofResourceFamily(owner, kDeviceVy, dotsPerMetre, 0) {}
};
class CGofResourceFe2 : public CGofResourceFamily {
 public:
  explicit CGofResourceFe2(CResourceOwner* owner) : CGofResourceFamily(owner, kDeviceFe2, 8000, 0) {}
};

// The family's set by DeviceType, as the combination makes it: 1 Qo (with the sub-model),
// 8 Ry, 16 Fe2, 32, 64, 128 Tza, any other Vy (with the resolution).
std::unique_ptr<CGofResource> CreateGofResource(CResourceOwner* owner, DeviceType type, std::int32_t dotsPerMetre,
                                                std::int16_t subModel);
