/*
 * Starts a program with posix_spawnp and collects its output and exit status. RunChild opens two
 * pipes, hands their write ends to the child as descriptors 1 and 2, then polls both read ends in
 * one loop, so that neither stream can fill up and stall the child. Once both have ended it reaps
 * the process with waitpid. Small owner types close the descriptors and destroy the spawn settings
 * on the early error returns too.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plugin/commands/child_process.h"
#include "sdk/common/format.h"

extern char** environ;

namespace kf::plugin::commands {
namespace {

struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

struct Pipe {
  Fd read, write;
  bool Open() {
    int fds[2];
    // Close-on-exec keeps the pipe ends themselves from staying open in the child; the copies made
    // by dup2 lose the flag and live on as 1 and 2.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read.fd = fds[0];
    write.fd = fds[1];
    return true;
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// The child starts with the default SIGPIPE action, which this process ignores
// for itself and which would otherwise be inherited.
struct SpawnAttributes {
  posix_spawnattr_t attr;
  SpawnAttributes() {
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

Error StartError(const std::string& program, int err) {
  return Error{Format("cannot start %s: %s", program, std::strerror(err))};
}

}  // namespace

Result<ChildOutput> RunChild(const std::string& program, const std::vector<std::string>& args) {
  Pipe out, err;
  if (!out.Open() || !err.Open()) return StartError(program, errno);

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, out.write.fd, 1);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.write.fd, 2);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), &spawn.actions, &attributes.attr, argv.data(), environ);
  // posix_spawnp returns its error code and need not set errno, so rc is what gets reported.
  if (rc != 0) return StartError(program, rc);
  // Unless the parent drops its own write ends, the reads never reach the end of the stream and
  // the loop below would not finish.
  out.write.Close();
  err.write.Close();

  ChildOutput result;
  while (out.read.fd >= 0 || err.read.fd >= 0) {
    pollfd fds[2];
    nfds_t n = 0;
    if (out.read.fd >= 0) fds[n++] = {out.read.fd, POLLIN, 0};
    if (err.read.fd >= 0) fds[n++] = {err.read.fd, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      // A hang-up sets revents too, though just POLLIN was asked for; the read then returns 0 and
      // that pipe is closed.
      if (!fds[i].revents) continue;
      bool isOut = fds[i].fd == out.read.fd;
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        (isOut ? out.read : err.read).Close();
      } else {
        (isOut ? result.out : result.err).append(buf, static_cast<std::size_t>(got));
      }
    }
  }
  // After a failed poll a pipe may still be open. Closing it before waitpid keeps a child that is
  // still writing from blocking on a full pipe.
  out.read.Close();
  err.read.Close();

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Error{Format("waiting for %s: %s", program, std::strerror(errno))};
  }
  // An exit code of 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace kf::plugin::commands
