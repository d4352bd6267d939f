#pragma once
// The description files of qoascii ("*_d.if": table text to table file, "*_u.if": table file
// to table text). A description names the table and the direction and lists the columns of
// a line in order, each with the field of the table file that holds it:
//
//   # comment
//   table ETST
//   direction to-table            (or to-text)
//   field ETNU dec 2              a decimal column of 2 characters, then "|"
//   field ETNA raw 20             20 bytes as they stand, zeros included
//   field LODA hex 502 501        502 cells of two hexadecimal digits or blanks, at most
//                                 501 bytes of data
//
// Decimal columns are INTEGER fields (2 bytes up to 4 characters, else 4), raw and hex
// columns VARDATA fields (a count, then the bytes, trailing zero bytes of raw areas left out).
#include <string>
#include <vector>

#include "transfer/TabFormat.h"

namespace qoascii {

enum class ColumnForm { kDecimal, kRaw, kHex };

struct Column {
  std::string sym;  // four characters
  ColumnForm form = ColumnForm::kDecimal;
  int width = 0;    // characters (decimal), bytes (raw) or cells (hex)
  int bytes = 0;    // hex: at most this many data bytes
};

struct Description {
  std::string table;
  bool toTable = true;
  std::vector<Column> columns;
};

// False with a message naming the line when the text is no description.
bool ParseDescription(const std::string& text, Description* out, std::string* error);
// The table file's field of a column.
TabField FieldOf(const Column& c);
// An empty table file of the description's fields; false with errno when it cannot be written.
bool WriteSeed(const Description& d, const std::string& path);

// Text lines to records of the table file (appended), and records to text lines (CR LF).
// False with a message.
bool TextToTable(const Description& d, const std::string& text, const std::string& table, std::string* error);
// TextToTable whole or not at all: the records go into a copy of the table file (or, when there
// is none, of the description's empty table) that replaces it only when every record is
// written; a failure leaves the table file as it was, or absent.
bool TextIntoTableFile(const Description& d, const std::string& text, const std::string& table, std::string* error);
bool TableToText(const Description& d, const std::string& table, std::string* text, std::string* error);

}  // namespace qoascii
