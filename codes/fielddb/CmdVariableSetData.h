#pragma once
// Replaces the default content record and the code structure number of a device variable.
// The command owns whichever records are out of the variable at the moment. The target is the
// variable, known here only as a command target, since the variable includes this header.
#include <cstdint>
#include <memory>

#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/Command.h"

namespace qel {

class CCmdVariableSetData : public CCommand {
 public:
  CCmdVariableSetData(CommandGroup group, CCommandTarget* variable, std::unique_ptr<CGofLayFieldData> newData,
                      std::uint32_t newNumber);
  CommandType GetType() const override { return kCmdVariableSetData; }

  const CGofLayFieldData* GetNewData() const { return m_newData.get(); }
  const CGofLayFieldData* GetOldData() const { return m_oldData.get(); }
  std::unique_ptr<CGofLayFieldData> TakeNewData() { return std::move(m_newData); }
  std::unique_ptr<CGofLayFieldData> TakeOldData() { return std::move(m_oldData); }
  void SetNewData(std::unique_ptr<CGofLayFieldData> data) { m_newData = std::move(data); }
  void SetOldData(std::unique_ptr<CGofLayFieldData> data) { m_oldData = std::move(data); }

  std::uint32_t GetNewNumber() const { return m_newNumber; }
  std::uint32_t GetOldNumber() const { return m_oldNumber; }
  void SetNewNumber(std::uint32_t number) { m_newNumber = number; }
  void SetOldNumber(std::uint32_t number) { m_oldNumber = number; }

 private:
  std::unique_ptr<CGofLayFieldData> m_newData;
  std::unique_ptr<CGofLayFieldData> m_oldData;
  std::uint32_t m_newNumber;
  std::uint32_t m_oldNumber = 0;
};

}  // namespace qel
