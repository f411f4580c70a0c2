/*
 * Starts child processes with posix_spawnp and accounts for them with wait4. A command is turned
 * into argument and environment vectors and file redirections, which live only as long as the
 * spawn call needs them. RunMeasured then waits for that one child while a watchdog thread may
 * kill it, and builds its figures from the wait status and the rusage the kernel returns.
 * Background keeps just the process id and clears it once the child has been waited for, so that
 * its later calls do not signal an id the system may have given to another process.
 */
#include "measured_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace kf::bench {
namespace {

using Clock = std::chrono::steady_clock;

// posix_spawn's argument and environment vectors, owning their texts.
struct SpawnVectors {
  std::vector<std::string> texts;
  std::vector<char*> argv, envp;

  explicit SpawnVectors(const Command& c) {
    // A map gives each name one entry, so a value from the command replaces the inherited one
    // rather than standing beside it.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      if (auto eq = kv.find('='); eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : c.env) env[k] = v;
    texts.push_back(c.program);
    texts.insert(texts.end(), c.args.begin(), c.args.end());
    std::size_t argc = texts.size();
    for (const auto& [k, v] : env) texts.push_back(k + "=" + v);
    // Pointers are taken only after the last text is added, since a growing vector moves its
    // strings. With two arguments argc is 3: texts 0 to 2 go to argv, the rest to envp.
    for (std::size_t i = 0; i < texts.size(); ++i) (i < argc ? argv : envp).push_back(texts[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
  }
};

class FileActions {
 public:
  explicit FileActions(const Command& c) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 1, c.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions_, 2, c.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The started process's id.
Result<int> Spawn(const Command& c) {
  SpawnVectors v(c);
  FileActions actions(c);
  int pid = -1;
  int rc = posix_spawnp(&pid, c.program.c_str(), actions.get(), nullptr, v.argv.data(), v.envp.data());
  // posix_spawnp returns the error number instead of setting errno.
  if (rc != 0) return Error{"cannot start " + c.program + ": " + std::strerror(rc)};
  return pid;
}

double Millis(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL (9) gives 137, as in a shell.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Kills `pid` when the time runs out before Cancel.
class Watchdog {
 public:
  Watchdog(int pid, std::chrono::milliseconds limit) {
    if (limit.count() <= 0) return;
    thread_ = std::thread([this, pid, limit] {
      std::unique_lock lock(mu_);
      // False only when the limit passes with done_ still unset; a Cancel in time wakes the wait
      // and nothing is killed.
      if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
        fired_ = true;
        kill(pid, SIGKILL);
      }
    });
  }
  ~Watchdog() { Cancel(); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  // True when it killed the process.
  bool Cancel() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    // Joining first makes fired_ final before it is read. A second call, from the destructor,
    // finds nothing to join.
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace

Result<Measure> RunMeasured(const Command& command) {
  Clock::time_point start = Clock::now();
  Result<int> spawned = Spawn(command);
  KF_TRY(spawned);
  int pid = *spawned;
  Watchdog watchdog(pid, command.timeout);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return Error{std::string("wait4: ") + std::strerror(errno)};
  }
  Measure m;
  // Read before Cancel, so joining the watchdog's thread is not part of the wall time.
  m.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  m.timedOut = watchdog.Cancel();
  m.status = ExitStatus(status);
  m.cpuMs = Millis(usage.ru_utime) + Millis(usage.ru_stime);
  m.maxRssKiB = usage.ru_maxrss;
  return m;
}

Background::~Background() { Stop(); }

Status Background::Start(const Command& command) {
  // One object holds one process at most: a second Start ends the first.
  Stop();
  Result<int> spawned = Spawn(command);
  KF_TRY(spawned);
  pid_ = *spawned;
  return Status::Ok();
}

bool Background::Running() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
  pid_ = -1;  // ended and reaped
  return false;
}

void Background::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace kf::bench
