#pragma once
// Messages of the string table with inserts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

// Fills the inserts %1 to %9 of a message, each written "%n!format!" with a printf format
// ('s' for text, d, u, x, X with flags and width for numbers); "%%" is one '%'. An insert
// without a value is left as it stands.
using MessageInsert = std::variant<std::int64_t, std::u16string>;
std::u16string FormatMessageInserts(const std::u16string& pattern, std::initializer_list<MessageInsert> inserts);
