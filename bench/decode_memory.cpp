// Peak memory and time of decoding a cluster listing, through a JSON tree (parse,
// then convert) and straight from the text, side by side in fresh processes.
//
//   kf_decode_memory [counts...]     default counts: 1000 10000 100000
//
// For each count the listing is written to a temporary file once; each way of
// decoding then runs in its own process that reads the file, so one way's freed
// memory cannot hide the other's. Printed per way: peak resident memory while the
// text and the records are held, as a multiple of the text's size, and the
// processor time per 1,000 clusters (equal figures across counts mean linear time).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "halden.h"
#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"

namespace {

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:"). The high-water mark
// there starts afresh at exec, unlike the rusage one, which would carry the
// parent's peak over.
long StatusKiB(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + std::strlen(name), nullptr, 10);
  }
  return 0;
}

// Processor time, so that other work on the machine does not blur the figures.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs in the child: prints "<text bytes> <peak growth KiB> <ms>".
int Decode(const std::string& way, const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  text.shrink_to_fit();
  long before = StatusKiB("VmRSS:");
  double start = CpuMs();
  kf::model::Clusters clusters;
  kf::Status decoded;
  if (way == "tree") {
    // what every answer went through before: the whole tree, then the records
    nlohmann::json tree = nlohmann::json::parse(text);
    decoded = kf::model::FromJson(tree, clusters);
  } else {
    decoded = kf::model::DecodeJSON(text, clusters);
  }
  double ms = CpuMs() - start;
  if (!decoded) {
    std::fprintf(stderr, "%s\n", decoded.error().message.c_str());
    return 1;
  }
  std::printf("%zu %ld %.1f %zu\n", text.size(), StatusKiB("VmHWM:") - before, ms, clusters.size());
  return 0;
}

std::string RunChild(const char* self, const std::string& way, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    execl(self, self, "--decode", way.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--decode") return Decode(argv[2], argv[3]);
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1000, 10000, 100000};

  auto path = std::filesystem::temp_directory_path() / ("kf-decode-" + std::to_string(getpid()) + ".json");
  std::printf("%-9s %-6s %12s %14s %12s\n", "clusters", "way", "text MB", "peak / text", "cpu ms / 1k");
  for (int count : counts) {
    {
      auto account = kf::sandbox::MakeHaldenAccount(kf::sandbox::HaldenSeed::Large, count);
      kf::model::Clusters clusters;
      for (const auto& c : account.clusters) clusters.push_back(c.cluster);
      std::ofstream(path, std::ios::binary) << kf::model::Marshal(clusters);
    }
    for (const char* way : {"tree", "text"}) {
      std::istringstream result(RunChild(argv[0], way, path));
      double bytes = 0, growthKiB = 0, ms = 0;
      std::size_t decoded = 0;
      if (!(result >> bytes >> growthKiB >> ms >> decoded) || decoded != static_cast<std::size_t>(count)) {
        std::printf("%-9d %-6s failed\n", count, way);
        continue;
      }
      // held at the peak: the text itself plus all that decoding added
      double ratio = (bytes + growthKiB * 1024) / bytes;
      std::printf("%-9d %-6s %12.1f %14.2f %12.2f\n", count, way, bytes / 1e6, ratio, ms * 1000 / count);
    }
  }
  std::filesystem::remove(path);
  return 0;
}
