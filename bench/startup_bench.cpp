// Start-up cost of the release binary beside a bare C program (SendMetadata, the
// one request answered without the network), measured in one run with the runs
// interleaved, so that the load of the machine weighs on both alike. Prints the median CPU time (user + system) and wall time of each
// command and its ratio to the bare program.
//
//   kf_startup_bench <kubeforge> <bare> [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double cpuMs = 0;
  double wallMs = 0;
};

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// One run with output to /dev/null; exits the benchmark when the program fails.
Sample RunOnce(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
    std::exit(1);
  }
  return {Ms(usage.ru_utime) + Ms(usage.ru_stime), std::chrono::duration<double, std::milli>(end - start).count()};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <kubeforge> <bare> [runs]\n", argv[0]);
    return 2;
  }
  const std::string kf = argv[1];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 40;
  // A home of its own: nothing of the user's is read or written.
  auto home = std::filesystem::temp_directory_path() / ("kf-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("CIRRANE_HOME", home.c_str(), 1);
  unsetenv("CIRRANE_TRACE");

  struct Subject {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> cpu, wall;
  };
  std::vector<Subject> subjects = {
      {"bare C program", {argv[2]}, {}, {}},
      {"kubeforge SendMetadata", {kf, "SendMetadata"}, {}, {}},
  };
  // Every command but SendMetadata (help too) first validates the service endpoint
  // over the network: its cost is measured by kf-bench-run against the sandbox.
  for (auto& s : subjects) RunOnce(s.argv);  // warm the page cache
  for (int i = 0; i < runs; ++i) {
    for (auto& s : subjects) {
      Sample x = RunOnce(s.argv);
      s.cpu.push_back(x.cpuMs);
      s.wall.push_back(x.wallMs);
    }
  }
  std::filesystem::remove_all(home);

  const double bareCpu = Median(subjects[0].cpu), bareWall = Median(subjects[0].wall);
  std::printf("%-24s %10s %8s %10s %8s   (median of %d runs)\n", "", "cpu ms", "ratio", "wall ms", "ratio", runs);
  for (auto& s : subjects) {
    double cpu = Median(s.cpu), wall = Median(s.wall);
    std::printf("%-24s %10.2f %7.2fx %10.2f %7.2fx\n", s.name, cpu, cpu / bareCpu, wall, wall / bareWall);
  }
  return 0;
}
