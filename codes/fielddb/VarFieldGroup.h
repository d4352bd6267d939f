#pragma once
// A group of device variables, as the designer offers them in its trees.
#include <string>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/DeviceType.h"

class CVarFieldGroup {
 public:
  CVarFieldGroup() = default;
  CVarFieldGroup(FieldGroupId id, DeviceType type, FieldGroupId parent, std::u16string name)
      : m_id(id), m_deviceType(type), m_parent(parent), m_name(std::move(name)) {}
  CVarFieldGroup(const CVarFieldGroup&) = default;
  CVarFieldGroup& operator=(const CVarFieldGroup&) = default;
  virtual ~CVarFieldGroup() = default;

  FieldGroupId GetId() const { return m_id; }
  void SetId(FieldGroupId id) { m_id = id; }
  DeviceType GetDeviceType() const { return m_deviceType; }
  void SetDeviceType(DeviceType type) { m_deviceType = type; }
  // 0 for a top-level group.
  FieldGroupId GetParent() const { return m_parent; }
  void SetParent(FieldGroupId parent) { m_parent = parent; }
  const std::u16string& GetName() const { return m_name; }
  void SetName(const std::u16string& name) { m_name = name; }

 private:
  FieldGroupId m_id = 0;
  DeviceType m_deviceType = 0;
  FieldGroupId m_parent = 0;
  std::u16string m_name;
};
