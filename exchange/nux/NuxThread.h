#pragma once
// Jobs for the communication server and the two workers that carry them out: the send
// worker against one device, the information worker against the server's information
// service ("NUXInfo"). The caller fills the job list, calls Run, then reads the replies.
// Cancelling is cooperative: the worker looks at the flag between calls and every wait of the
// transport looks at it too, so no thread is ever ended by force.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/nux/NuxCommunication.h"
#include "exchange/vynet/VyNetCommands.h"

namespace qel {

struct TYNuxJob {
  CVyNetCommands request;
  CVyNetCommands reply;  // filled by the worker in arrival order
  std::uint32_t tag = 0;  // the caller's, returned untouched
};

// Result of the send worker; the information worker ends with 0, 1 or -1.
enum NuxJobStatus : int {
  kNuxJobOk = 0,
  kNuxJobInfoFailed = 1,
  kNuxJobCreateFailed = 2,
  kNuxJobOpenFailed = 3,
  kNuxJobCommandFailed = 4,
  kNuxJobCancelled = 5,
  kNuxJobException = -1,
};

inline constexpr char16_t kNuxInfoDevice[] = u"NUXInfo";
inline constexpr int kNuxInfoWaitMs = 15000;
inline constexpr int kNuxWorkerEndMs = 1000;

// The send-to wizard's progress page, called from the send worker.
class INuxProgressPage {
 public:
  virtual ~INuxProgressPage() = default;
  // Each text optional (null); the first becomes the current action.
  virtual void AddLog(const std::u16string* text1, const std::u16string* text2, const std::u16string* text3) = 0;
  virtual void StepCurrent() = 0;
  virtual void ShowLog() = 0;
};

class CNuxThread;

// The communication dialog that follows a device run. RunModal starts the send worker
// (StartSendThread with itself), returns when the user cancels or the worker has ended, and
// gives the run state (0: the worker reported success).
class INuxProgressDialog : public INuxErrorWindow {
 public:
  virtual void SetStatusText(const std::u16string& text) = 0;
  virtual void StepProgress() = 0;
  // The worker's last report: success or not.
  virtual void WorkerEnded(bool ok) = 0;
  virtual int RunModal(CNuxThread& thread) = 0;
};

// Makes the dialog of a device run; without one (no windows) Run waits for the worker itself.
using NuxDialogFactory = std::function<std::unique_ptr<INuxProgressDialog>()>;
NuxDialogFactory SetNuxDialogFactory(NuxDialogFactory factory);

class CNuxThread {
 public:
  CNuxThread() = default;
  CNuxThread(const CNuxThread&) = delete;
  CNuxThread& operator=(const CNuxThread&) = delete;
  virtual ~CNuxThread();

  virtual bool Run(const std::u16string& device, INuxProgressPage* page);
  virtual bool StartInfoThread();
  virtual void EndInfoThread();
  virtual void KillInfoThread();
  virtual bool StartSendThread(INuxProgressDialog* dialog);
  virtual void EndSendThread();
  virtual void KillSendThread();
  virtual void AddJobs(CVyNetCommands& commands);
  virtual void AddJob(const std::u16string& command, const std::u16string& data, const std::u16string& extra,
                      std::uint32_t tag);
  virtual void GetJobs(std::vector<TYNuxJob*>& jobs) const;
  virtual int GetJobCount() const;
  virtual void ClearJobs();

  // Asks the running worker to stop after its current call (any thread).
  void Cancel() { m_cancel = true; }
  // The send worker's result of the last device run.
  int GetSendStatus() const { return m_sendStatus; }
  // Called by the send worker after each command; the progress dialog uses it too.
  void SetStepHook(std::function<void(int done)> hook) { m_stepHook = std::move(hook); }

 private:
  struct Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };

  void InfoWorker();
  void SendWorker();
  int SendJobs(CNuxCommunication& comm, std::u16string& errorText);
  void Report(const std::u16string& text);
  bool StartWorker(std::unique_ptr<Worker>& worker, void (CNuxThread::*body)());
  void EndWorker(std::unique_ptr<Worker>& worker, int graceMs);
  static void MarkDone(Worker& worker);

  std::u16string m_device;
  INuxProgressPage* m_page = nullptr;
  INuxProgressDialog* m_dialog = nullptr;
  std::list<std::unique_ptr<TYNuxJob>> m_jobs;
  std::unique_ptr<Worker> m_send;
  std::unique_ptr<Worker> m_info;
  std::atomic<bool> m_cancel{false};
  std::atomic<int> m_sendStatus{kNuxJobOk};
  std::atomic<int> m_infoStatus{kNuxJobOk};
  std::function<void(int)> m_stepHook;
};

}  // namespace qel
