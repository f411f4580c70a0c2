// Start-up cost of the release binary beside a bare C program (SendMetadata, the
// one request answered without the network), measured in one run with the runs
// interleaved, so that the load of the machine weighs on both alike. Prints the
// median CPU time (user + system) and wall time of each command and its ratio to
// the bare program. Further kubeforge builds (another branch's, say) are measured in the
// same rounds, each with its ratio to the first.
//
//   kf_startup_bench <kubeforge> <bare> [runs] [kubeforge of another build]...
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measured_process.h"

namespace {

using kf::bench::Command;
using kf::bench::Measure;

// One run with its output thrown away; ends the benchmark when the program fails.
Measure RunOnce(const std::vector<std::string>& argv) {
  auto m = kf::bench::RunMeasured(Command{argv[0], {argv.begin() + 1, argv.end()}});
  if (!m || m->status != 0) {
    std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(),
                 m ? std::to_string(m->status).c_str() : m.error().message.c_str());
    std::exit(1);
  }
  return *m;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <kubeforge> <bare> [runs] [kubeforge of another build]...\n", argv[0]);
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
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> cpu, wall;
  };
  std::vector<Subject> subjects = {
      {"bare C program", {argv[2]}, {}, {}},
      {"kubeforge SendMetadata", {kf, "SendMetadata"}, {}, {}},
  };
  for (int i = 4; i < argc; ++i)
    subjects.push_back({"other build " + std::to_string(i - 3), {argv[i], "SendMetadata"}, {}, {}});
  // Every command but SendMetadata (help too) first validates the service endpoint
  // over the network: its cost is measured by kf-bench-run against the sandbox.
  for (auto& s : subjects) RunOnce(s.argv);  // warm the page cache
  for (int i = 0; i < runs; ++i) {
    for (auto& s : subjects) {
      Measure x = RunOnce(s.argv);
      s.cpu.push_back(x.cpuMs);
      s.wall.push_back(x.wallMs);
    }
  }
  std::filesystem::remove_all(home);

  const double bareCpu = Median(subjects[0].cpu), bareWall = Median(subjects[0].wall);
  std::printf("%-24s %10s %8s %10s %8s   (median of %d runs)\n", "", "cpu ms", "ratio", "wall ms", "ratio", runs);
  for (auto& s : subjects) {
    double cpu = Median(s.cpu), wall = Median(s.wall);
    std::printf("%-24s %10.2f %7.2fx %10.2f %7.2fx\n", s.name.c_str(), cpu, cpu / bareCpu, wall, wall / bareWall);
  }
  // The first build against each other one: below 1 means the first starts faster.
  const double kfCpu = Median(subjects[1].cpu), kfWall = Median(subjects[1].wall);
  for (std::size_t i = 2; i < subjects.size(); ++i) {
    std::printf("kubeforge / %-12s %10s %7.2fx %10s %7.2fx\n", subjects[i].name.c_str(), "",
                kfCpu / Median(subjects[i].cpu), "", kfWall / Median(subjects[i].wall));
  }
  return 0;
}
