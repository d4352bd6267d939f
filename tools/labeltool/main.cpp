// labeltool: draws labels described in small text files with the device engine on a
// resource folder and writes each label bitmap as PBM; a batch of pages shares one engine
// start.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GofError.h"
#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "tools/labeltool/LabelDescription.h"
#include "tools/labeltool/PbmWriter.h"

namespace {

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: labeltool RESOURCE-FOLDER DESCRIPTION OUTPUT.pbm [DESCRIPTION OUTPUT.pbm]...\n"
               "  each description drawn in turn into its own picture; the first that fails ends the\n"
               "  run with its status (the pictures before it stay written)\n\n%s",
               kDescriptionHelp);
}

int Report(const char* what, GofError err) {
  std::fprintf(stderr, "labeltool: %s: %u %s\n", what, err, GofErrorName(err));
  return 2;
}

GofError ApplySetters(LayField* f, const FieldLine& d) {
  GofError err = kGofOk;
  if (d.rotation && !err) err = LayFieldSetRotation(f, d.rotation);
  if (d.frame && !err) err = LayFieldSetFrame(f, d.frame);
  if (d.fill && !err) err = LayFieldSetFill(f, d.fill);
  if (d.inset && !err) err = LayFieldSetInset(f, d.inset);
  if (d.adjustH && !err) err = LayFieldSetAdjustH(f, d.adjustH);
  if (d.adjustV && !err) err = LayFieldSetAdjustV(f, d.adjustV);
  return err;
}

GofError SetContent(LayField* f, const FieldLine& d) {
  if (d.kind == kLayStatistics) return LayFieldSetData(f, nullptr, 0, nullptr, nullptr);
  if (!d.hasContent) return kGofOk;
  if (d.kind == kLayLogo || d.kind == kLayRegion)
    return LayFieldSetData(f, nullptr, static_cast<std::uint32_t>(std::strtoul(d.content.c_str(), nullptr, 0)), nullptr, nullptr);
  if (d.kind == kLayCode) {
    LayCodeData code{};
    code.data = d.content.c_str();
    code.type = static_cast<std::uint16_t>(d.codeType);
    code.moduleWidth = static_cast<std::uint16_t>(d.moduleWidth);
    code.barHeight = static_cast<std::uint16_t>(d.barHeight);
    code.ratio = static_cast<std::uint16_t>(d.ratio);
    code.flags = d.codeFlags;
    code.linearType = static_cast<std::uint16_t>(d.linearType);
    code.columns = static_cast<std::uint16_t>(d.columns);
    code.correction = static_cast<std::uint16_t>(d.correction);
    code.rows = static_cast<std::uint16_t>(d.rows);
    code.dotsPer10mm = static_cast<std::uint16_t>(d.dotsPer10mm);
    code.upcSupplement = static_cast<std::uint16_t>(d.upcSupplement);
    code.printLinear = static_cast<std::uint8_t>(d.printLinear);
    code.plain = d.plain.empty() ? nullptr : d.plain.c_str();
    code.composite = d.composite.empty() ? nullptr : d.composite.c_str();
    // The data may hold a zero byte.
    code.dataLength = static_cast<std::uint16_t>(d.content.size());
    code.compositeLength = static_cast<std::uint16_t>(d.composite.size());
    return LayFieldSetData(f, nullptr, 0, &code, nullptr);
  }
  if (d.kind == kLayClock) {
    unsigned h = 0, m = 0, s = 0;
    int used = 0;
    if (std::sscanf(d.content.c_str(), "%u:%u:%u%n", &h, &m, &s, &used) < 3) return kGofBadArgument;
    const char* caption = d.content.c_str() + used;
    while (*caption == ' ') ++caption;
    LayTime t{static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(s)};
    return LayFieldSetData(f, *caption ? caption : nullptr, 0, nullptr, &t);
  }
  return LayFieldSetData(f, d.content.c_str(), 0, nullptr, nullptr);
}

// The label with the given fields, drawn; the first failing field goes to *failed (or -1).
GofError Build(const LabelDescription& desc, const std::vector<FieldLine>& fields, LayLabel** out, int* failed) {
  *failed = -1;
  LayCreateRequest req{};
  req.rect = GofRect{0, 0, static_cast<std::int16_t>(desc.width), static_cast<std::int16_t>(desc.height)};
  req.unused[2] = kGrLcdDeviceId;
  req.zgraId = static_cast<std::uint16_t>(desc.zgra);
  LayLabel* label = nullptr;
  GofError err = LayCreate(&req, &label);
  if (err == kGofRscNotFound) {
    // A folder without character-size list: text fields then name fonts directly.
    static const std::uint8_t kNoSizes[1] = {0};
    req.zgr = kNoSizes;
    req.zgrCount = 0;
    err = LayCreate(&req, &label);
  }
  if (err) return err;
  *out = label;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldLine& d = fields[i];
    LayFieldRequest fr{label, static_cast<std::uint16_t>(d.kind), static_cast<std::uint16_t>(d.size),
                       static_cast<std::uint16_t>(d.font),
                       GofRect{static_cast<std::int16_t>(d.x0), static_cast<std::int16_t>(d.y0),
                               static_cast<std::int16_t>(d.x1), static_cast<std::int16_t>(d.y1)},
                       d.attr, static_cast<std::uint16_t>(d.pattern)};
    LayField* f = nullptr;
    err = LayFieldCreate(&fr, &f);
    if (!err) err = ApplySetters(f, d);
    if (!err) err = SetContent(f, d);
    if (!err) err = LayFieldInvalidate(f);
    if (err) {
      *failed = static_cast<int>(i);
      return err;
    }
  }
  return LayDrawLabel(label);
}

// The label drawn with this one field alone; its result.
GofError DrawAlone(const LabelDescription& desc, const FieldLine& d) {
  LayLabel* label = nullptr;
  int failed = -1;
  const GofError err = Build(desc, {d}, &label, &failed);
  if (label) LayDelete(label);
  return err;
}

// The first character (UTF-8) of a text field that draws with the error alone.
std::string MissingCharacter(const LabelDescription& desc, const FieldLine& d) {
  const std::string& t = d.content;
  for (std::size_t i = 0; i < t.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    FieldLine one = d;
    one.content = t.substr(i, n);
    if (DrawAlone(desc, one)) {
      char code[16];
      std::uint32_t u = n == 1 ? c : c & (0x7F >> n);
      for (std::size_t k = 1; k < n && i + k < t.size(); ++k) u = u << 6 | (static_cast<unsigned char>(t[i + k]) & 0x3F);
      std::snprintf(code, sizeof code, "U+%04X", u);
      return "'" + one.content + "' (" + code + ")";
    }
    i += n;
  }
  return {};
}

// Which field a failed draw comes from: the first one that fails drawn alone.
int FailingField(const LabelDescription& desc) {
  for (std::size_t i = 0; i < desc.fields.size(); ++i)
    if (DrawAlone(desc, desc.fields[i])) return static_cast<int>(i);
  return -1;
}

int ReportField(const LabelDescription& desc, int i, const char* what, GofError err) {
  if (i < 0) return Report(what, err);
  const FieldLine& d = desc.fields[static_cast<std::size_t>(i)];
  std::string where = "line " + std::to_string(d.line) + ": field " + std::to_string(d.kind);
  if (d.kind == kLayCode) where += " (" + CodeTypeName(d.codeType) + ")";
  where += std::string(": ") + what;
  if ((err == kGofCharMissing || err == kGofFontNoGlyph) && d.kind != kLayCode) {
    const std::string c = MissingCharacter(desc, d);
    if (!c.empty()) where += " of the character " + c;
  }
  return Report(where.c_str(), err);
}

int CannotWrite(const std::string& path) {
  std::fprintf(stderr, "labeltool: cannot write %s\n", path.c_str());
  return 2;
}

int Draw(const LabelDescription& desc, const std::string& output, PbmBatch& pictures) {
  // A font that an earlier page of the batch loaded stays loaded.
  static std::set<std::pair<int, std::string>> loaded;
  for (const FontLine& font : desc.fonts) {
    if (loaded.count({font.number, font.path})) continue;
    if (GofError err = FontLoadFile(static_cast<std::uint16_t>(font.number), 2, font.path.c_str()))
      return Report(font.path.c_str(), err);
    loaded.insert({font.number, font.path});
  }
  LayLabel* label = nullptr;
  int failed = -1;
  GofError err = Build(desc, desc.fields, &label, &failed);
  int status = 0;
  if (!label) {
    status = Report("label", err);
  } else if (err && failed >= 0) {
    status = ReportField(desc, failed, "field", err);
  } else if (err) {
    LayDelete(label);
    label = nullptr;
    status = ReportField(desc, FailingField(desc), "draw", err);
  }
  if (!status && !pictures.Add(output, desc.width, desc.height, LayGetStride(label), LayGetBitmap(label)))
    status = CannotWrite(pictures.FailedPath());
  if (label) LayDelete(label);
  return status;
}

// The description read; 0, or 1 with the reason on standard error.
int Read(const char* path, LabelDescription* desc) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "labeltool: cannot read %s\n", path);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ParseDescription(text.str(), desc, &error)) {
    std::fprintf(stderr, "labeltool: %s: %s\n", path, error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return 0;
  }
  if (argc < 4 || argc % 2) {
    Usage(stderr);
    return 1;
  }
  // Every description is read before the first page is drawn, so that a usage error draws
  // nothing; one named again is read once.
  std::map<std::string, LabelDescription> read;
  std::vector<const LabelDescription*> pages;
  for (int i = 2; i < argc; i += 2) {
    auto [at, added] = read.try_emplace(argv[i]);
    if (added)
      if (int status = Read(argv[i], &at->second)) return status;
    pages.push_back(&at->second);
  }
  // A file limit fails the write with an error of its own, reported, instead of ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  GofSetResourcePath(argv[1]);
  GofInit();
  // A signal that ends the run waits for the page being drawn or written.
  CatchEndingSignals();
  int status = 0;
  PbmBatch pictures;
  for (std::size_t i = 0; i < pages.size() && !status && !EndingSignal(); ++i)
    status = Draw(*pages[i], argv[3 + 2 * i], pictures);
  // After a page that failed, or a signal, the pages before it stay written.
  if (!pictures.Finish()) {
    CannotWrite(pictures.FailedPath());
    if (!status) status = 2;
  }
  GofExit();
  if (const int ending = EndingSignal()) {
    std::signal(ending, SIG_DFL);
    std::raise(ending);
  }
  return status;
}
