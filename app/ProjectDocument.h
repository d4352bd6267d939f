#pragma once
// What the application shell asks of the one project document; SolutionProject.h fills it
// on the project model's document.
#include <cstdint>
#include <string>

#include "foundation/DeviceType.h"

namespace qel {

class CLabel;
class CLabelEnvironment;

// A label resource of the project, as the shell sees it.
struct LabelResourceInfo {
  std::uint32_t number = 0;
  std::u16string name;
  DeviceType deviceType = 0;
  // What the user sees as its number: "%03u" of the label index, a Ry label's registration text.
  std::u16string numberText;
};

class CProjectDocument {
 public:
  virtual ~CProjectDocument() = default;

  virtual std::u16string GetTitle() const = 0;
  virtual void SetTitle(const std::u16string& title) = 0;
  // The project file's path; for a new project the folder and name it will be saved as.
  virtual std::u16string GetPathName() const = 0;
  virtual void SetPathName(const std::u16string& path) = 0;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;

  // The current combination: whether there is one, its device type and its name.
  virtual bool HasCombination() const = 0;
  virtual DeviceType GetDeviceType() const = 0;
  virtual std::u16string GetCombinationName() const = 0;
  // What the labels of the current combination draw with; none without a combination.
  virtual CLabelEnvironment* GetLabelEnvironment() = 0;

  // Empties the project (the caller has closed the label documents) and adds one
  // combination of the type, current, with its device resources built.
  virtual bool NewProject(const std::u16string& name, DeviceType type) = 0;

  // Opens a project file in place of the project; false (the reader has told the user)
  // leaves the project as it was.
  virtual bool OpenProject(const std::u16string& path) = 0;
  // Writes the project file; false when it could not be written (the user was told).
  virtual bool SaveProject(const std::u16string& path) = 0;
  // Adds a label archive file as a label resource and opens it; false when it cannot be read
  // or was not added (a number already held asks first).
  virtual bool AddLabelFile(const std::u16string& path) = 0;
  // A new label resource in the current combination through the new-label question, opened;
  // its number, 0 for none.
  virtual std::uint32_t AddLabelResource() = 0;

  // The label resource of that number; false when the project has none.
  virtual bool FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const = 0;
  // Fills label from the resource's stored form; false when it cannot be read (the reader
  // has told the user).
  virtual bool LoadLabel(std::uint32_t number, CLabel& label) = 0;
  // The resource of that number takes the label (its stored form, layout attributes and
  // field count); false when there is no such resource.
  virtual bool StoreLabel(std::uint32_t number, CLabel& label) = 0;
  // The resource checks its links against its stored form (a document closes unsaved).
  virtual bool VerifyLabelResource(std::uint32_t number) = 0;
};

}  // namespace qel
