#pragma once
// The resource library: it writes, into a resource folder, the files common to every device
// family and the standard files of one family (fonts, regions, the logo 44444). Each call
// takes the folder and returns nonzero on success. CreateGofRsc gives the library in use: the
// one installed (tests), else our stand-in, which copies the resource sets the build made.
#include <memory>
#include <string>

class CGofRsc {
 public:
  virtual ~CGofRsc() = default;
  virtual int SaveCommonRsc(const std::u16string& folder) = 0;
  virtual int SaveZqmodaRsc(const std::u16string& folder) = 0;
  virtual int SaveZqmodbRsc(const std::u16string& folder) = 0;
  virtual int SaveZqmodcRsc(const std::u16string& folder) = 0;
  virtual int SaveZqmoddRsc(const std::u16string& folder) = 0;
  virtual int SaveZqmodeRsc(const std::u16string& folder) = 0;
  virtual int SaveRyRsc(const std::u16string& folder) = 0;
  virtual int SaveFe2Rsc(const std::u16string& folder) = 0;
  virtual int SaveTzaChineseRsc(const std::u16string& folder) = 0;
  virtual int SaveTzaKoreanRsc(const std::u16string& folder) = 0;
  virtual int SaveTzaThaiRsc(const std::u16string& folder) = 0;
  virtual int SaveVyRsc(const std::u16string& folder) = 0;
};

using GofRscFactory = std::unique_ptr<CGofRsc> (*)();
// Installs another library (null: the stand-in again).
void SetGofRscFactory(GofRscFactory factory);
std::unique_ptr<CGofRsc> CreateGofRsc();

// The folder that holds the stand-in's resource sets, one sub-folder per set ("common",
// "qo", "ry", "fe2", "tzachina", "tzakorea", "tzathai", "vy"): QEL_GOFRSC_DIR when set, else
// "gofrsc" in the data folder when it exists, else the one this build made.
inline constexpr char kGofRscFolderVariable[] = "QEL_GOFRSC_DIR";
std::u16string GetResourceSetFolder();
