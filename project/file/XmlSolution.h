#pragma once
// CXmlSolution: the project file "*.qel". One "VERBUND" element per combination holds its
// labels, devices, logos, fonts and code structures and its variable list. Writing gives the
// same tree every time; reading is tolerant: names ignoring case, unknown items skipped,
// missing attributes left at the defaults, duplicate numbers renumbered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/fielddb/XmlFieldData.h"
#include "foundation/XmlWrapper.h"

class CCombination;
class CHalvornResource;
class CHalvornLogo;
class CHalvornCode;
class CHalvornDevice;
class CHalvornFont;
class CHalvornLabel;
class CLayoutFieldVar;

using CombinationList = std::vector<std::unique_ptr<CCombination>>;

class CXmlSolution : public qel::CXmlWrapper {
 public:
  CXmlSolution();
  ~CXmlSolution() override = default;

  // Every combination read is put at the front of the list (none: read nothing), so the list
  // holds them in the reverse order of the file. False for a missing file or one that does not
  // parse (shown).
  virtual bool Load(const std::u16string& path, CombinationList* list);
  // The combinations in list order; false when the file could not be written.
  virtual bool Save(const std::u16string& path, const std::vector<CCombination*>& list);

  // Reading.
  virtual std::unique_ptr<CCombination> IterateCombination(qel::XmlNode element, const std::u16string& rscPath);
  virtual CHalvornResource* CreateCode(qel::XmlNode element, CCombination* combination);
  virtual CHalvornResource* CreateDevice(qel::XmlNode element, CCombination* combination);
  virtual CHalvornResource* CreateFont(qel::XmlNode element, CCombination* combination);
  virtual CHalvornResource* CreateLabel(qel::XmlNode element, CCombination* combination);
  virtual CHalvornResource* CreateLogo(qel::XmlNode element, CCombination* combination);
  virtual void IterateLabel(qel::XmlNode element, CHalvornLabel* label);
  virtual void IterateCode(qel::XmlNode element, CHalvornCode* code);
  virtual void GetParents(qel::XmlNode element, CHalvornResource* resource);
  virtual void IterateVariables(qel::XmlNode element, CCombination* combination);
  virtual std::uint32_t GetAttributeCombination(qel::XmlNode element);
  // TYPE_DEVICE; 0 when absent.
  virtual DeviceType GetTypeOfDevice(qel::XmlNode element);
  virtual void GetAttrDevice(qel::XmlNode element, CHalvornDevice* device, DevicePlatform platform);
  virtual void GetAttrLabel(qel::XmlNode element, CHalvornLabel* label);
  virtual void GetAttrLabelOpts(qel::XmlNode element, CHalvornLabel* label);
  virtual void GetAttrLogo(qel::XmlNode element, CHalvornLogo* logo);
  virtual void GetAttrFont(qel::XmlNode element, CHalvornFont* font);
  virtual void GetAttrCode(qel::XmlNode element, CHalvornCode* code);
  virtual void GetAttrVariable(qel::XmlNode element, CLayoutFieldVar* variable);
  virtual void SetResourceAttribute(std::u16string_view name, std::u16string_view value, CHalvornResource* resource);

  // Writing.
  virtual void AddCombinations(qel::XmlNode root, const std::vector<CCombination*>& list);
  virtual void WriteCombination(qel::XmlNode element, CCombination* combination);
  virtual void AddDevice(qel::XmlNode element, CHalvornDevice* device);
  virtual void AddLabel(qel::XmlNode element, CHalvornLabel* label);
  virtual void AddLogo(qel::XmlNode element, CHalvornLogo* logo);
  virtual void AddFont(qel::XmlNode element, CHalvornFont* font);
  virtual void AddCode(qel::XmlNode element, CHalvornCode* code);
  virtual void AddVariable(qel::XmlNode varlist, const CLayoutFieldVar* variable);
  virtual void AddResourceAttributes(qel::XmlNode element, const CHalvornResource* resource);
  virtual void AddParents(qel::XmlNode element, const CHalvornResource* resource);

  std::int32_t GetBuild() const { return m_build; }
  // The resources of the last load whose embedded file was damaged and left out, one line
  // each ("Logo 4: eingebettete Datei beschädigt"); the user is told them once per load.
  const std::vector<std::u16string>& GetDamagedFiles() const { return m_damaged; }
  // The labels of the last load whose number could be no resource number and that were
  // given another (or left out when none was free), one line each with the number as written;
  // the user is told them with the damaged files.
  const std::vector<std::u16string>& GetRenumberedLabels() const { return m_renumbered; }

 protected:
  // The resource's embedded file was damaged: the resource stays, without a file.
  void NoteDamagedFile(const CHalvornResource* resource);

  // The usual end of CreateCode, CreateLogo, ...: a resource whose unique id the combination
  // holds already takes the next free number; then it is added. Null when refused (deleted).
  CHalvornResource* AddRead(std::unique_ptr<CHalvornResource> resource, CCombination* combination);
  // Appends the first element of that name in the text (a document of its own) to element,
  // as the document is written: the text, the resource's own, is parsed only then.
  virtual void AppendFirst(qel::XmlNode element, const std::u16string& text, std::u16string_view name,
                           std::u16string_view caption);
  // The document Load reads: the file's.
  virtual qel::XmlDocument ReadDocument(const std::u16string& path) { return LoadDocument(path); }

  std::int32_t m_build = 0;
  CXmlFieldData m_fieldData;
  std::u16string m_name;
  DeviceType m_deviceType = 0;
  std::vector<std::u16string> m_damaged;
  std::vector<std::u16string> m_renumbered;

 private:
  // A label whose ID in the file can be no resource number (0, no digits, more than 16 bits)
  // takes its layout's own number when that is one of the device type's and free, else the
  // next free one; false when none is.
  bool RenumberOutOfRange(qel::XmlNode element, CHalvornLabel* label, CCombination* combination);
  // The combination's next free number of the kind. Reading only adds resources, so a kind
  // found full stays full for the combination being read: asking again would sort every
  // number held once per further element, and a file of many copies took minutes.
  std::int32_t NextFreeNumber(CCombination* combination, std::uint16_t kind);

  const CCombination* m_fullOf = nullptr;
  std::vector<std::uint16_t> m_fullKinds;
};

// Child elements of a node, names compared ignoring case; every element when name is empty.
std::vector<qel::XmlNode> ChildElements(const qel::XmlNode& node, std::u16string_view name = {});
