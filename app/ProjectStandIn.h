#pragma once
// A project held in memory only, on which the shell runs until the project document of
// the project layer takes its place: one combination with a name and a device type, and
// label resources by number and name. It keeps labels as they were stored, but writes no
// project file.
#include <map>
#include <memory>

#include "app/ProjectDocument.h"

namespace qel {

class CProjectStandIn : public CProjectDocument {
 public:
  CProjectStandIn();
  ~CProjectStandIn() override;

  std::u16string GetTitle() const override { return m_title; }
  void SetTitle(const std::u16string& title) override { m_title = title; }
  std::u16string GetPathName() const override { return m_path; }
  void SetPathName(const std::u16string& path) override { m_path = path; }
  bool IsModified() const override { return m_modified; }
  void SetModified(bool modified) override { m_modified = modified; }

  bool HasCombination() const override { return m_type != 0; }
  DeviceType GetDeviceType() const override { return m_type; }
  std::u16string GetCombinationName() const override { return m_combinationName; }
  CLabelEnvironment* GetLabelEnvironment() override { return nullptr; }

  bool NewProject(const std::u16string& name, DeviceType type) override;
  // Without the project file's reader and writer: a clear message and false.
  bool OpenProject(const std::u16string& path) override;
  bool SaveProject(const std::u16string& path) override;
  bool AddLabelFile(const std::u16string& path) override;
  std::uint32_t AddLabelResource() override;
  bool FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const override;
  bool LoadLabel(std::uint32_t number, CLabel& label) override;
  bool StoreLabel(std::uint32_t number, const CLabel& label) override;

  // How often a resource took a label, for the shell's tests.
  int StoreCount(std::uint32_t number) const;

 private:
  struct Resource {
    LabelResourceInfo info;
    int stored = 0;
  };
  std::u16string m_title, m_path, m_combinationName;
  bool m_modified = false;
  DeviceType m_type = 0;
  std::map<std::uint32_t, Resource> m_labels;
};

}  // namespace qel
