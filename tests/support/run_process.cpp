/*
 * Starts a program with fork and execve on three pipes, feeds its input and collects its output in
 * one poll loop, then reaps it. Both output streams are read in the same loop, so a child that
 * fills one is not stuck while the other is awaited. An optional thread kills the child when its
 * output is still open after the time limit. RunKubeforge adds defaults beneath the caller's
 * environment changes and calls RunProcess with the built binary.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kf::testing {
namespace {

// Index 0 is the read end and 1 the write end; -1 marks a closed end, so CloseEnd can be repeated.
// O_CLOEXEC keeps these descriptors out of the new program, while the copies made by dup2 stay
// open there.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  void CloseEnd(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
};

std::vector<std::string> BuildEnv(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // Only the first '=' separates, so "A=b=c" gives A the value "b=c".
    auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : changes) {
    if (v) env[k] = *v;
    else env.erase(k);
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  Pipe in, out, err;
  // Everything execve needs is built before the fork, because the child of a process with threads
  // should not allocate memory. The pointer arrays refer to these strings and to `program` and
  // `args`.
  std::vector<std::string> envStrings = BuildEnv(options.env);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  // Closed before the fork, so the child inherits no read end either and its writes meet a broken
  // pipe.
  if (options.closedStdout) out.CloseEnd(0);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // as a shell starts it; this process ignores SIGPIPE and would pass that on
    std::signal(SIGPIPE, SIG_DFL);
    dup2(in.fd[0], 0);
    dup2(out.fd[1], 1);
    dup2(err.fd[1], 2);
    execve(program.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent; 127 is the shell's
    // status for a command not found.
    _exit(127);
  }
  // While the parent held the write ends of out and err, its reads would never reach end of file.
  in.CloseEnd(0);
  out.CloseEnd(1);
  err.CloseEnd(1);

  // The killer is done before the child is reaped, so its number cannot belong to another process yet.
  std::mutex killMu;
  std::condition_variable killCv;
  bool outputClosed = false;
  std::thread killer;
  if (options.killAfter) {
    killer = std::thread([&] {
      std::unique_lock lock(killMu);
      // wait_for returns false only if the time ran out with outputClosed still unset.
      if (!killCv.wait_for(lock, *options.killAfter, [&] { return outputClosed; })) kill(pid, SIGKILL);
    });
  }

  ProcessResult result;
  std::size_t written = 0;
  if (options.input.empty()) in.CloseEnd(1);
  // A write to a child that has closed its input then returns an error instead of ending this
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    std::vector<pollfd> fds;
    if (out.fd[0] >= 0) fds.push_back({out.fd[0], POLLIN, 0});
    if (err.fd[0] >= 0) fds.push_back({err.fd[0], POLLIN, 0});
    if (in.fd[1] >= 0) fds.push_back({in.fd[1], POLLOUT, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const auto& p : fds) {
      // A hang-up can arrive without POLLIN, so any event leads to a read or write, which then
      // reports the end.
      if (!p.revents) continue;
      if (p.fd == in.fd[1]) {
        ssize_t n = write(p.fd, options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == options.input.size()) in.CloseEnd(1);
        continue;
      }
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      bool isOut = p.fd == out.fd[0];
      if (n <= 0) {
        (isOut ? out : err).CloseEnd(0);
      } else {
        (isOut ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  // The child may close its outputs with input still unread; this gives it end of file before
  // waitpid blocks.
  in.CloseEnd(1);
  if (killer.joinable()) {
    {
      std::lock_guard lock(killMu);
      outputClosed = true;
    }
    killCv.notify_all();
    killer.join();
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit status 3 is returned as 3, and death by SIGKILL (9) as 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProcessResult RunKubeforge(const std::string& cirraneHome, const std::vector<std::string>& args,
                           ProcessOptions options) {
#ifndef KF_BINARY
#error "KF_BINARY must name the built executable"
#endif
  // These emplace calls fill in only what the caller left out. LC_ALL and LC_MESSAGES are removed
  // because they would override LANG.
  options.env.emplace("CIRRANE_HOME", cirraneHome);
  options.env.emplace("CIRRANE_TRACE", std::nullopt);
  options.env.emplace("CIRRANE_COLOR", std::nullopt);
  options.env.emplace("NO_COLOR", std::nullopt);
  options.env.emplace("LANG", "C.UTF-8");
  options.env.emplace("LC_ALL", std::nullopt);
  options.env.emplace("LC_MESSAGES", std::nullopt);
  return RunProcess(KF_BINARY, args, options);
}

}  // namespace kf::testing
