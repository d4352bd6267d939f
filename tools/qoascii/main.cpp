// qoascii, our stand-in for the table converter of the Qo installation: it turns a table text
// into records of a table file of dwuwin and a table file into its table text, as a
// description file says (QoDescription.h). The batches call it as
//   qoascii /i<input> /o<output> <description>
// A text goes into the table file that is there (the batch first copies the empty seed over
// it), else into a new one; a text is written whole or not at all.
//   qoascii /seed <description> <table file>   writes an empty table file of the description.
// Exit code 0, 1 for a usage error, 2 when a file cannot be read or written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/File.h"
#include "tools/qoascii/QoDescription.h"

namespace {

int Usage(const char* text) {
  std::fprintf(stderr, "qoascii: %s\nusage: qoascii /iINPUT /oOUTPUT DESCRIPTION | qoascii /seed DESCRIPTION TABLE\n", text);
  return 1;
}

int Failed(const std::string& text) {
  std::fprintf(stderr, "qoascii: %s\n", text.c_str());
  return 2;
}

bool ReadDescription(const std::string& path, qoascii::Description* d, std::string* error) {
  std::string text;
  if (!plat::ReadWholeFile(path, text)) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!qoascii::ParseDescription(text, d, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, description, error;
  qoascii::Description d;
  if (argc == 4 && std::strcmp(argv[1], "/seed") == 0) {
    if (!ReadDescription(argv[2], &d, &error)) return Failed(error);
    return qoascii::WriteSeed(d, argv[3]) ? 0 : Failed(std::string(argv[3]) + ": " + std::strerror(errno));
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.size() > 2 && (a.compare(0, 2, "/i") == 0 || a.compare(0, 2, "/I") == 0)) input = a.substr(2);
    else if (a.size() > 2 && (a.compare(0, 2, "/o") == 0 || a.compare(0, 2, "/O") == 0)) output = a.substr(2);
    else if (description.empty()) description = a;  // also an absolute path
    else return Usage(("unknown argument " + a).c_str());
  }
  if (input.empty() || output.empty() || description.empty()) return Usage("input, output and description needed");
  if (!ReadDescription(description, &d, &error)) return Failed(error);
  if (d.toTable) {
    std::string text;
    if (!plat::ReadWholeFile(input, text)) return Failed(input + ": " + std::strerror(errno));
    return qoascii::TextIntoTableFile(d, text, output, &error) ? 0 : Failed(error);
  }
  std::string text;
  if (!qoascii::TableToText(d, input, &text, &error)) return Failed(error);
  return plat::WriteFileAtomic(output, text) ? 0 : Failed(output + ": " + std::strerror(errno));
}
