#pragma once
// The simulated device's tables: attribute lists and records held as values, with the
// device's own packing of records into telegram form (numbers in the device's byte order).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct SimField {
  std::string sym;  // four characters
  uint8_t typ;      // 1 STRING ... 11 VARSTRUCT, as in table files
  int16_t len;
  int64_t min = 0, max = 0;
  uint8_t key = 0, opt = 1;
};

// One value: numbers in num, texts and variable data in text (raw bytes).
struct SimValue {
  int64_t num = 0;
  std::string text;
  bool operator==(const SimValue& o) const { return num == o.num && text == o.text; }
};
using SimRecord = std::vector<SimValue>;

struct SimTable {
  std::vector<SimField> fields;
  std::vector<SimRecord> records;
};

// Telegram width of a field.
uint16_t sim_width(const SimField& f);
uint16_t sim_reclen(const std::vector<SimField>& fields);
// A record in telegram form; numbers most significant byte first when motorola.
std::vector<uint8_t> sim_pack(const std::vector<SimField>& fields, const SimRecord& r, bool motorola);
// A record from telegram form; missing bytes count as zeros.
SimRecord sim_unpack(const std::vector<SimField>& fields, const uint8_t* p, size_t n, bool motorola);
// The 26-byte (or 10-byte) attribute entries of a list.
std::vector<uint8_t> sim_attlist(const std::vector<SimField>& fields, bool wide, bool motorola);

// A table of every field kind the telegrams carry, with n records of known values.
SimTable sim_sample_table(int n, uint32_t seed = 7);
// A table with variable fields (VARDATA, VARSTRUCT of 16-bit and 32-bit numbers) beside a
// key and a text, n records; the values in the device's form (counts and numbers most
// significant byte first), bytes below 32, '@' and ESC among them.
SimTable sim_var_table(int n);
// The four tables of a Qo device (ETST, FOST, LOST, REST), each with a few records.
std::map<std::string, SimTable> sim_qo_tables();

void sim_put16(uint8_t* p, uint16_t v, bool motorola);
void sim_put32(uint8_t* p, uint32_t v, bool motorola);
uint16_t sim_get16(const uint8_t* p, bool motorola);
uint32_t sim_get32(const uint8_t* p, bool motorola);

}  // namespace sim
