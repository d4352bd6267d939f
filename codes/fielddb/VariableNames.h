#pragma once
// The string ids of the names the designer shows for device variables and Ry groups. The
// names follow the user-interface language; a variable without a string keeps the name its
// file gave.
#include <cstdint>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/DeviceType.h"

// The string of a variable of `type`; 0 for none. Ry variables have a table of their own,
// every other type takes 20000 + id for the general variables 1 to 236.
std::uint32_t VariableNameStringId(DeviceType type, VariableId id);

// The string of a Ry group (1 to 19); 0 for any other group, and for every group of another type.
std::uint32_t GroupNameStringId(DeviceType type, FieldGroupId id);
