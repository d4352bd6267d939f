/*
 * Carries out queued commands on a worker thread, against one device or the server's information
 * service, while the caller waits. Run picks the worker by device name, starts it directly or
 * through a dialog, waits and joins it; after that the replies lie in the jobs and the result in
 * an atomic status. The job list has no lock, so it must stay unchanged while a worker runs. Both
 * workers share one cancel flag, which Run clears at its start.
 */
#include "exchange/nux/NuxThread.h"

#include <chrono>

#include "devres/fonts/FontConverterException.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {
namespace {

constexpr std::uint32_t kIdsClosing = 1014;     // "Beende Verbindung zu NUX..."
constexpr std::uint32_t kIdsConnecting = 1194;  // "Stelle Verbindung zu NUX her..."
constexpr std::uint32_t kIdsOpening = 1195;     // "Öffne Verbindung zu Gerät '%1!s!'..."
constexpr std::uint32_t kIdsCancelled = 1353;   // "Abbruch..."

std::mutex g_factoryMutex;
NuxDialogFactory g_factory;

// Folds ASCII letters only, whatever the locale: "nuxinfo" equals "NUXInfo", but "Ä" and "ä"
// differ.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto low = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (low(a[i]) != low(b[i])) return false;
  }
  return true;
}

}  // namespace

// After the swap the parameter holds the previous factory, so the caller gets it back and can
// restore it later.
NuxDialogFactory SetNuxDialogFactory(NuxDialogFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  std::swap(g_factory, factory);
  return factory;
}

CNuxThread::~CNuxThread() {
  // Both workers use the page, the dialog pointer or the jobs through this object, so they are
  // joined before any of these is cleared.
  KillSendThread();
  KillInfoThread();
  m_page = nullptr;
  m_dialog = nullptr;
  ClearJobs();
}

// ---- jobs

void CNuxThread::AddJob(const std::u16string& command, const std::u16string& data, const std::u16string& extra,
                        std::uint32_t tag) {
  auto job = std::make_unique<TYNuxJob>();
  job->request.Add(command, data, extra);
  job->tag = tag;
  m_jobs.push_back(std::move(job));
}

// Makes one job with tag 0 for each command, so three commands give three jobs with separate
// replies. The list's own cursor is used for this.
void CNuxThread::AddJobs(CVyNetCommands& commands) {
  commands.ResetCursor();
  std::u16string command, data, extra;
  while (commands.Next(&command, &data, &extra)) AddJob(command, data, extra, 0);
}

// Appends to the caller's vector without emptying it. The jobs stay owned here, and the pointers
// end with ClearJobs or the destructor.
void CNuxThread::GetJobs(std::vector<TYNuxJob*>& jobs) const {
  for (const auto& job : m_jobs) jobs.push_back(job.get());
}

int CNuxThread::GetJobCount() const { return static_cast<int>(m_jobs.size()); }

void CNuxThread::ClearJobs() { m_jobs.clear(); }

// ---- workers

void CNuxThread::MarkDone(Worker& worker) {
  // Setting done under the mutex keeps a waiter from testing it, missing the notify and then
  // sleeping on.
  std::lock_guard<std::mutex> lock(worker.mutex);
  worker.done = true;
  worker.ended.notify_all();
}

bool CNuxThread::StartWorker(std::unique_ptr<Worker>& worker, void (CNuxThread::*body)()) {
  // A worker that has finished but was not ended still counts as present, and no new thread
  // starts. Each run therefore needs its End or Kill call before the next.
  if (worker) return true;
  worker = std::make_unique<Worker>();
  Worker* w = worker.get();
  w->thread = std::thread([this, w, body] {
    (this->*body)();
    MarkDone(*w);
  });
  return true;
}

// Waits up to graceMs for a voluntary end, then sets the cancel flag and joins without a limit. It
// must not be called from the worker itself, which would be joining its own thread.
void CNuxThread::EndWorker(std::unique_ptr<Worker>& worker, int graceMs) {
  if (!worker) return;
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(worker->mutex);
    done = worker->ended.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return worker->done; });
  }
  // Still running: it is asked to stop and stops at its next look at the flag, within the
  // transport's 50 ms slices.
  if (!done) m_cancel = true;
  if (worker->thread.joinable()) worker->thread.join();
  // Freed only after the join, because the thread's lambda holds a raw pointer to this object
  // until MarkDone returns.
  worker.reset();
}

bool CNuxThread::StartInfoThread() {
  if (m_info) return true;
  m_dialog = nullptr;
  return StartWorker(m_info, &CNuxThread::InfoWorker);
}

// End leaves the worker one second to finish before cancelling; Kill, with a grace of 0, cancels
// at once unless it is already done. Both join.
void CNuxThread::EndInfoThread() { EndWorker(m_info, kNuxWorkerEndMs); }
void CNuxThread::KillInfoThread() { EndWorker(m_info, 0); }

bool CNuxThread::StartSendThread(INuxProgressDialog* dialog) {
  if (m_send) return true;
  // Set before the thread starts, so the worker sees the dialog from its first report. If a send
  // worker already exists, the new dialog is ignored.
  m_dialog = dialog;
  return StartWorker(m_send, &CNuxThread::SendWorker);
}

void CNuxThread::EndSendThread() { EndWorker(m_send, kNuxWorkerEndMs); }
void CNuxThread::KillSendThread() { EndWorker(m_send, 0); }

void CNuxThread::InfoWorker() {
  int result = kNuxJobInfoFailed;
  try {
    CNuxInfo info;
    info.SetCancelFlag(&m_cancel);
    if (info.Create() && info.RegisterClient()) {
      for (auto& job : m_jobs) {
        if (m_cancel) break;
        job->request.ResetCursor();
        std::u16string command, data;
        while (!m_cancel && job->request.Next(&command, &data)) {
          std::u16string answer;
          // The entry is added whatever the call returns, so a reply may hold an empty answer.
          // Other commands are passed over and leave no entry.
          if (EqualNoCase(command, u"GetDevice")) {
            info.GetDevice(&answer);
            job->reply.Add(u"GetDevice", answer);
          } else if (EqualNoCase(command, u"GetKib")) {
            info.GetKib(data, &answer);
            job->reply.Add(u"GetKib", answer);
          }
        }
      }
      info.Release();
      result = m_cancel ? kNuxJobCancelled : kNuxJobOk;
    }
  } catch (...) {
    result = kNuxJobException;
  }
  m_infoStatus = result;
}

void CNuxThread::Report(const std::u16string& text) {
  if (m_page) m_page->AddLog(&text, nullptr, nullptr);
  if (m_dialog) m_dialog->SetStatusText(text);
}

// Sends the commands of all jobs in order and stops at the first failure. Replies collected up to
// then stay in their jobs.
int CNuxThread::SendJobs(CNuxCommunication& comm, std::u16string& errorText) {
  int done = 0;
  std::u16string step;  // the last step named: the status while its telegrams go out
  for (auto& job : m_jobs) {
    job->request.ResetCursor();
    std::u16string command, data, extra;
    while (job->request.Next(&command, &data, &extra)) {
      // Between two commands: a cancel leaves every command whole, sent or not sent.
      if (m_cancel) return kNuxJobCancelled;
      if (m_page) {
        m_page->AddLog(&extra, &command, &data);
        m_page->StepCurrent();
      }
      if (m_dialog) {
        // A command without a text of its own keeps the last one shown, across jobs too: after
        // "Load", an empty extra still shows "Load". Before any text was named, the status is
        // built from the first 20 characters of command and data.
        if (!extra.empty()) step = extra;
        std::u16string status = step;
        if (status.empty())
          status = u"Send: " + command.substr(0, 20) + u"... (" + data.substr(0, 20) + u"...)";
        m_dialog->SetStatusText(status);
        m_dialog->StepProgress();
      }
      if (!comm.Send(command, data, &job->reply, m_dialog, errorText)) {
        if (m_page) m_page->AddLog(&errorText, nullptr, nullptr);
        // A cancel can also make Send fail, so the flag decides which of the two results is
        // reported.
        return m_cancel ? kNuxJobCancelled : kNuxJobCommandFailed;
      }
      // The count runs over all jobs, not per job, and covers successful commands only.
      if (m_stepHook) m_stepHook(++done);
    }
  }
  return kNuxJobOk;
}

void CNuxThread::SendWorker() {
  int status = kNuxJobOk;
  std::u16string errorText;
  try {
    CNuxCommunication comm;
    comm.SetCancelFlag(&m_cancel);
    Report(LoadQelString(kIdsConnecting));
    if (!comm.Create(m_dialog)) {
      status = kNuxJobCreateFailed;
    } else {
      Report(FormatMessageInserts(LoadQelString(kIdsOpening), {m_device}));
      if (!comm.OpenDevice(m_device, m_dialog, errorText)) {
        status = m_cancel ? kNuxJobCancelled : kNuxJobOpenFailed;
        if (m_page) {
          m_page->AddLog(&errorText, nullptr, nullptr);
          m_page->ShowLog();
        }
        if (m_dialog) m_dialog->SetStatusText(errorText);
      } else {
        status = SendJobs(comm, errorText);
        // From here on the device is open, so it is closed after a failed or cancelled send as
        // well. A failing close is logged but leaves the status as it was.
        const std::u16string closing = LoadQelString(kIdsClosing);
        if (m_page) {
          const std::u16string line = u"\r\n" + closing;
          m_page->AddLog(&line, nullptr, nullptr);
          m_page->ShowLog();
        }
        if (m_dialog) m_dialog->SetStatusText(closing);
        if (!comm.CloseDevice(m_dialog, errorText) && m_page) m_page->AddLog(&errorText, nullptr, nullptr);
      }
      comm.Release(m_dialog);
    }
  } catch (...) {
    status = kNuxJobException;
  }
  // Stored before WorkerEnded, so a dialog that reacts to that call already reads the final
  // status. The call comes from the worker thread, so the dialog must live until the worker is
  // joined.
  m_sendStatus = status;
  if (m_dialog) m_dialog->WorkerEnded(status == kNuxJobOk);
}

// ---- runs

bool CNuxThread::Run(const std::u16string& device, INuxProgressPage* page) {
  m_device = device;
  m_page = page;
  m_cancel = false;
  if (EqualNoCase(device, kNuxInfoDevice)) {
    // Preset to failure, so only a worker that ran to its end can turn it into success.
    m_infoStatus = kNuxJobInfoFailed;
    StartInfoThread();
    bool inTime = false;
    {
      std::unique_lock<std::mutex> lock(m_info->mutex);
      inTime = m_info->ended.wait_for(lock, std::chrono::milliseconds(kNuxInfoWaitMs), [&] { return m_info->done; });
    }
    // With a silent server this comes after 15 s, adds one more second of grace and then cancels.
    // A worker that finishes within that second still counts as failed, since inTime is already
    // false.
    EndInfoThread();
    // A server that could not be reached is a failed run, not an empty device list.
    return inTime && m_infoStatus == kNuxJobOk;
  }
  m_sendStatus = kNuxJobCancelled;
  int runState = -1;
  NuxDialogFactory factory;
  {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // Copied under the lock and called outside it, so a factory may take its time or call
    // SetNuxDialogFactory itself.
    factory = g_factory;
  }
  std::unique_ptr<INuxProgressDialog> dialog = factory ? factory() : nullptr;
  if (dialog) {
    runState = dialog->RunModal(*this);
    // The dialog may return while the worker still runs. Joining here, before the dialog is
    // destroyed at the end of Run, keeps the worker's pointer to it valid.
    EndSendThread();
    m_dialog = nullptr;
  } else {
    // No window: the caller waits for the worker, whose every call has its deadline.
    StartSendThread(nullptr);
    {
      std::unique_lock<std::mutex> lock(m_send->mutex);
      m_send->ended.wait(lock, [&] { return m_send->done; });
    }
    EndSendThread();
    runState = m_sendStatus;
  }
  // Any nonzero state writes this line: without a dialog, a failed command (4) does so just as a
  // cancel (5) does.
  if (runState != 0 && page) {
    const std::u16string text = LoadQelString(kIdsCancelled);
    page->AddLog(&text, nullptr, nullptr);
  }
  return runState == 0;
}

}  // namespace qel
