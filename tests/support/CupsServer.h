#pragma once
// A print server of the test's own: cupsd in a temporary folder, listening only on a socket
// there, with queues whose device is a file, so that a test prints for real and reads back
// exactly what the printer would have received. The queues pass PDF on untouched.
#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qeltest {

class CupsServer {
 public:
  CupsServer() = default;
  ~CupsServer() { Stop(); }
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // False with the reason when no cupsd can run here.
  bool Start(std::string* why) {
    const std::string cupsd = Find("cupsd"), lpadmin = Find("lpadmin");
    if (cupsd.empty() || lpadmin.empty()) return Fail(why, "cupsd or lpadmin is not installed");
    m_lpadmin = lpadmin;
    const std::filesystem::path root = m_dir.path();
    // The filters run as the print user and must reach the queue's files.
    ::chmod(root.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "ppd"})
      std::filesystem::create_directories(root / sub);
    std::filesystem::create_directories(root / "out");
    ::chmod((root / "out").c_str(), 01777);
    m_socket = (root / "cups.sock").string();
    std::ofstream(root / "cupsd.conf") << "Listen " << m_socket << "\n"
                                       << "Browsing No\nWebInterface No\nLogLevel warn\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                          "  </Limit>\n</Policy>\n";
    const std::string r = root.string();
    std::ofstream(root / "cups-files.conf") << "ServerRoot " << r << "\nRequestRoot " << r << "/spool\n"
                                            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\n"
                                            << "TempDir " << r << "/tmp\nErrorLog " << r << "/log/error_log\n"
                                            << "AccessLog " << r << "/log/access_log\nPageLog " << r
                                            << "/log/page_log\nPrintcap " << r << "/printcap\nFileDevice Yes\n";
    std::vector<std::string> args = {cupsd, "-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, (r + "/log/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&io, 2, (r + "/log/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = posix_spawn(&m_pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) {
      m_pid = 0;
      return Fail(why, "cupsd cannot be started");
    }
    // This process and the programs it starts speak to this server only.
    ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
    cupsSetServer(m_socket.c_str());
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return Fail(why, "cupsd ended at once: " + ReadAll(r + "/log/stderr") + ReadAll(r + "/log/error_log"));
      }
      if (http_t* http = httpConnect2(m_socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 200,
                                      nullptr)) {
        httpClose(http);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return Fail(why, "cupsd does not answer");
  }

  void Stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
      m_pid = 0;
      ::unsetenv("CUPS_SERVER");
      cupsSetServer(nullptr);
    }
  }

  // A queue whose driver has the name and default resolution given; what it prints goes
  // to OutputOf(name).
  bool AddPrinter(const std::string& name, const std::string& makeAndModel, int dpi, std::string* why) {
    const std::string ppd = m_dir.file(name + ".ppd");
    std::ofstream(ppd) << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                          "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
                          "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \""
                       << makeAndModel << "\"\n*ShortNickName: \"" << makeAndModel << "\"\n*NickName: \""
                       << makeAndModel
                       << "\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                          "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                          "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                          "*cupsFilter2: \"application/pdf application/vnd.cups-raw 0 gziptoany\"\n"
                          "*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: "
                       << dpi << "dpi\n*Resolution " << dpi << "dpi/" << dpi
                       << " dpi: \"\"\n*CloseUI: *Resolution\n"
                          "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: Label\n"
                          "*PageSize Label/Label: \"\"\n*CloseUI: *PageSize\n"
                          "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: Label\n"
                          "*PageRegion Label/Label: \"\"\n*CloseUI: *PageRegion\n"
                          "*DefaultImageableArea: Label\n*ImageableArea Label/Label: \"0 0 226 170\"\n"
                          "*DefaultPaperDimension: Label\n*PaperDimension Label/Label: \"226 170\"\n";
    const std::string err = m_dir.file("lpadmin.err");
    if (RunProgram({m_lpadmin, "-h", m_socket, "-p", name, "-E", "-v", "file://" + OutputOf(name), "-P", ppd},
                   "/dev/null", err) != 0)
      return Fail(why, "lpadmin: " + ReadAll(err));
    return true;
  }

  std::string OutputOf(const std::string& name) const { return m_dir.file("out/" + name + ".prn"); }

  // Waits until the queue has no job left and its output is there; false after timeout.
  bool WaitForOutput(const std::string& name, int timeoutMs = 10000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      cups_job_t* jobs = nullptr;
      const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(active, jobs);
      if (active == 0 && std::filesystem::exists(OutputOf(name))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  const TempDir& dir() const { return m_dir; }

 private:
  static bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
  }
  static std::string Find(const std::string& program) {
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/usr/local/sbin/"}) {
      const std::string p = dir + program;
      if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
  }

  TempDir m_dir;
  std::string m_socket, m_lpadmin;
  pid_t m_pid = 0;
};

}  // namespace qeltest
