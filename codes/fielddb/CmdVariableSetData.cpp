#include "codes/fielddb/CmdVariableSetData.h"

namespace qel {

CCmdVariableSetData::CCmdVariableSetData(CommandGroup group, CCommandTarget* variable,
                                         std::unique_ptr<CGofLayFieldData> newData, std::uint32_t newNumber)
    : CCommand(group, variable), m_newData(std::move(newData)), m_newNumber(newNumber) {}

}  // namespace qel
