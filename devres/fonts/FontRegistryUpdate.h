#pragma once
// How qel rebuilds the machine-wide list of device fonts from the standard project (the
// store-software preferences' "Aktualisieren"). The machine hive belongs to root, so a
// process that may not write it has the elevated program qelelevation do the work: started
// through pkexec from an argument vector (polkit asks for an administrator's password, under
// the action that the build installs). A process that may write the hive (running as root,
// or with a machine hive the user may write, as in tests) does the same work itself, through
// the project reader that the project layer gives it. Either way the list is replaced in one
// write, and only after the project was read whole.
#include <string>
#include <string_view>
#include <vector>

#include "devres/fonts/DeviceFontList.h"

// qelelevation's exit codes, which the caller reads after pkexec ends.
inline constexpr int kElevationRebuilt = 0;  // the list holds the project's fonts
inline constexpr int kElevationUsage = 1;    // no argument, or no existing regular file
inline constexpr int kElevationKept = 2;     // the list stays as it was (see its messages)
// pkexec's own exit codes.
inline constexpr int kPkexecNotAuthorized = 126;  // refused, or the password dialog dismissed
inline constexpr int kPkexecFailed = 127;         // no authentication possible, or no program

inline constexpr char kElevationProgramName[] = "qelelevation";
inline constexpr char kPkexecProgram[] = "pkexec";

enum class FontRegistryWay {
  kNone,       // nothing to do: the project is no existing regular file
  kElevated,   // qelelevation through pkexec
  kInProcess,  // here, through the project reader
};

struct FontRegistryRights {
  bool root = false;                 // the effective user is root
  bool machineHiveWritable = false;  // this process may write the machine hive
};

// The rights of this process.
FontRegistryRights CurrentFontRegistryRights();

// The device fonts that a project file gives the list, read by the project layer's reader.
class CDeviceFontReader {
 public:
  virtual ~CDeviceFontReader() = default;
  // Fills fonts with the entries the list is to hold after a rebuild from that file. Anything
  // but kRead leaves the list as it was; the reader has shown what went wrong in the file.
  virtual ProjectFontsRead ReadDeviceFonts(const std::u16string& projectPath,
                                           std::vector<DeviceFontEntry>& fonts) = 0;
};

struct FontRegistryPlan {
  FontRegistryWay way = FontRegistryWay::kNone;
  std::u16string project;         // the project file, made absolute (pkexec changes folder)
  std::vector<std::string> argv;  // kElevated: "pkexec", qelelevation's path, the project
};

// The way from the rights; elevationProgram is qelelevation's absolute path.
FontRegistryPlan PlanFontRegistryUpdate(std::u16string_view projectPath,
                                        const FontRegistryRights& rights,
                                        const std::string& elevationProgram);

// qelelevation beside this program's own file.
std::string ElevationProgramPath();

struct FontRegistryResult {
  FontRegistryWay way = FontRegistryWay::kNone;
  bool rebuilt = false;  // the list now holds the project's fonts
  int exitCode = -1;     // kElevated: pkexec's exit code (qelelevation's own or pkexec's); -1
                         // when nothing was started
};

// Carries out the plan and waits until it is done, so that the caller may read the list
// right afterwards. Tells the user when the list stays as it was, except when the user
// dismissed the password dialog.
FontRegistryResult RunFontRegistryUpdate(const FontRegistryPlan& plan, CDeviceFontReader& reader);

// Plans with this process's rights and runs the plan.
FontRegistryResult UpdateFontRegistry(std::u16string_view projectPath, CDeviceFontReader& reader);
