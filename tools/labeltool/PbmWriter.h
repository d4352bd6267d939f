#pragma once
// Binary PBM (P4) of a 1-bit bitmap whose rows are stride bytes, 1 = black, for the pages of
// a batch.
#include <cstdint>
#include <string>

// The signals that end a run (interrupt, terminate, hang-up, quit) noted instead, so that no
// write is cut short; EndingSignal names the one that came (0: none).
void CatchEndingSignals();
int EndingSignal();

class PbmBatch {
 public:
  PbmBatch() = default;
  PbmBatch(const PbmBatch&) = delete;
  PbmBatch& operator=(const PbmBatch&) = delete;

  // Takes the page's picture for path. A page to the name of the page before replaces it
  // unwritten, so a run of pages over one name writes the file once; the picture of another
  // name held before is written first: false, and this page not taken, when it could not be
  // (FailedPath names it).
  bool Add(const std::string& path, int width, int height, int stride, const std::uint8_t* bits);
  // Writes the picture held; false when it could not be written.
  bool Finish();
  const std::string& FailedPath() const { return m_failed; }

 private:
  std::string m_path;  // of the picture held; empty when none is
  std::string m_pbm;   // its bytes, the buffer kept for the next page
  std::string m_failed;
};
