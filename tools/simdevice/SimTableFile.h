#pragma once
// Table files on the PC's side read into the simulated device's values: what a fetch wrote,
// checked field by field, and a table file that the simulated device serves.
#include <string>
#include <vector>

#include "tools/simdevice/SimTables.h"

namespace sim {

// The records of a table file in the order of the given fields: texts without trailing
// blanks, numbers by their width in the record (a 64-bit value high word first), VARDATA and
// VARSTRUCT fields as the record holds their bytes. Empty when the file cannot be opened.
std::vector<SimRecord> sim_read_records(const std::string& path, const std::vector<SimField>& fields);

// The whole table: its field list from the file's header and every record. False with a
// message when the file is no table file.
bool sim_load_table(const std::string& path, SimTable* out, std::string* error);

}  // namespace sim
