#include "tools/labeltool/PbmWriter.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/File.h"

namespace {

volatile std::sig_atomic_t g_ending = 0;

void NoteEnding(int signal) { g_ending = signal; }

}  // namespace

void CatchEndingSignals() {
  struct sigaction note {};
  note.sa_handler = NoteEnding;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(s, &note, nullptr);
}

int EndingSignal() { return g_ending; }

bool PbmBatch::Add(const std::string& path, int width, int height, int stride, const std::uint8_t* bits) {
  if (!m_path.empty() && m_path != path && !Finish()) return false;
  char head[32];
  const int n = std::snprintf(head, sizeof head, "P4\n%d %d\n", width, height);
  const std::size_t row = static_cast<std::size_t>((width + 7) / 8);
  m_pbm.assign(head, static_cast<std::size_t>(n));
  if (static_cast<std::size_t>(stride) == row) {
    m_pbm.append(reinterpret_cast<const char*>(bits), row * static_cast<std::size_t>(height));
  } else {
    for (int y = 0; y < height; ++y)
      m_pbm.append(reinterpret_cast<const char*>(bits) + static_cast<std::size_t>(y) * stride, row);
  }
  m_path = path;
  return true;
}

bool PbmBatch::Finish() {
  if (m_path.empty()) return true;
  // Written beside the target and renamed, never over the old picture in place: a run that
  // fails or is killed part way leaves the picture before whole. Not flushed to disk, as the
  // picture is drawn again from its description.
  const bool ok = plat::WriteRebuildableFile(m_path, m_pbm);
  if (!ok) m_failed = m_path;
  m_path.clear();
  return ok;
}
