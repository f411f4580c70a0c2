// kf-bench-run: what one `clusters` run costs against the sandbox's large account, in
// its table form and with --json, measured side by side with curl fetching the same
// listing (same CA file, caches warm, runs interleaved): wall and CPU time, peak memory
// against the size of the answer, and the time at each account size with its
// per-cluster slope.
//
//   kf-bench-run --kubeforge PATH --sandbox PATH [--curl PATH] [--runs N]
//                [--sizes 1000,10000,100000] [--timeout-s S]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "measured_process.h"

namespace kf::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string kubeforge, sandbox, curl = "curl";
  int runs = 5;
  // Measured in this order; PrintSlopes compares each size with the one before it.
  std::vector<int> sizes{1000, 10000, 100000};
  std::chrono::seconds timeout{120};
};

struct Stats {
  double min = 0, median = 0;
};

// Takes a copy because it sorts. For {4, 1, 3, 2} the minimum is 1 and the median (2 + 3) / 2 =
// 2.5; an odd count takes the middle value, and an empty list gives zeros.
Stats Of(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
}

// A file that cannot be opened reads as empty text; SandboxRun::Start relies on this and checks
// for emptiness afterwards.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kf-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure path_ stays empty, which is how
    // SandboxRun::Start notices and why the destructor tests it before removing anything.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A kf-sandbox serving a large account, and the home of a user signed in to it.
class SandboxRun {
 public:
  Status Start(const Options& o, int clusters) {
    if (dir_.path().empty()) return Error{"cannot create a temporary directory"};
    fs::path address = dir_.path() / "address";
    Command c{o.sandbox,
              {"--seed", "large", "--seed-size", std::to_string(clusters), "--address-file", address.string(),
               "--signed-in-home", home().string()}};
    c.stderrPath = (dir_.path() / "sandbox.log").string();
    if (Status started = server_.Start(c); !started) return started;
    // The address file is the sign that the sandbox is ready. The wait lasts at most about 6000 *
    // 20 ms = 120 s and ends early if the server has died; if time runs out, the lines below read
    // as empty and the check after them reports it.
    for (int i = 0; i < 6000 && !fs::exists(address); ++i) {
      if (!server_.Running()) return Error{"the sandbox ended: " + ReadText(c.stderrPath)};
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::istringstream lines(ReadText(address));
    std::getline(lines, base_);
    std::getline(lines, ca_);
    if (base_.empty() || ca_.empty()) return Error{"the sandbox did not write its address"};
    // With exceptions off, bad or empty text gives a discarded value, which is not an object.
    // Looking up a missing key in an object adds a null, so an absent token fails the is_string
    // test as well.
    auto host = nlohmann::json::parse(ReadText(home() / ".cirrane/config.json"), nullptr, false);
    if (!host.is_object() || !host["IAMToken"].is_string()) return Error{"no IAM token in the signed-in home"};
    token_ = host["IAMToken"].get<std::string>();
    return Status::Ok();
  }

  fs::path home() const { return dir_.path() / "home"; }
  fs::path dir() const { return dir_.path(); }

  Command Kubeforge(const Options& o, std::vector<std::string> args) const {
    Command c{o.kubeforge, std::move(args)};
    // Laid over the inherited environment: the home is the signed-in one, and the endpoint and
    // repository variables all name the one sandbox. Trace and colour are off in each run.
    c.env = {{"CIRRANE_HOME", home().string()},    {"SSL_CERT_FILE", ca_},
             {"KUBEFORGE_HALDEN_US_SOUTH", base_}, {"KUBEFORGE_IAM_ENDPOINT", base_},
             {"KUBEFORGE_KF_PLUGIN_REPO", base_},  {"KUBEFORGE_KF_PLUGIN_REPO_STAGE", base_},
             {"CIRRANE_TRACE", "false"},           {"CIRRANE_COLOR", "false"}};
    c.timeout = o.timeout;
    return c;
  }

  // curl as a person would fetch the listing: the same CA file, the user's token.
  Command Curl(const Options& o, std::vector<std::string> extra = {}) const {
    Command c{o.curl, {"-s", "--cacert", ca_, "-H", "Authorization: " + token_}};
    // The extra options go before the URL. Without an -o among them the listing goes to standard
    // output, which Command sends to /dev/null unless told otherwise.
    c.args.insert(c.args.end(), extra.begin(), extra.end());
    c.args.push_back(base_ + "/v1/clusters");
    c.timeout = o.timeout;
    return c;
  }

  std::string base() const { return base_; }

 private:
  // Declared before server_, so destroyed after it: the sandbox has ended by the time its
  // directory is removed.
  TempDir dir_;
  Background server_;
  std::string base_, ca_, token_;
};

// The samples of one command at one size. Times are kept for each run, to take a minimum and
// median from, but of memory only the highest peak. One failure text marks the whole row as
// failed, whatever samples it holds.
struct Row {
  std::vector<double> wall, cpu;
  long maxRssKiB = 0;
  std::string failure;

  void Add(const Measure& m) {
    wall.push_back(m.wallMs);
    cpu.push_back(m.cpuMs);
    maxRssKiB = std::max(maxRssKiB, m.maxRssKiB);
  }
};

// A run that could not start, ran out of time or ended with a failure status.
Status Failure(const Result<Measure>& m) {
  KF_TRY(m);
  // Asked before the status, because a run killed by the watchdog also has a failure status (137),
  // which would hide the reason.
  if (m->timedOut) return Error{"timed out"};
  if (m->status != 0) return Error{"exit status " + std::to_string(m->status)};
  return Status::Ok();
}

struct SizeResult {
  int clusters = 0;
  std::uintmax_t responseBytes = 0;
  double coldServeMs = 0, warmServeMs = 0;
  std::uintmax_t gzipBytes = 0;
  std::uintmax_t jsonOutputBytes = 0;  // what `clusters --json` prints
  Row kf, kfJson, curl;
};

// The --json output must be the whole listing, or its figures say nothing. Read a
// line at a time: the peak memory of this process shows in every child's figure
// (posix_spawn's child starts in this process's memory).
Status CheckJsonOutput(const fs::path& path, int clusters) {
  std::ifstream in(path, std::ios::binary);
  std::string line, last;
  if (!std::getline(in, line)) return Error{"the --json output is empty"};
  // The empty list is printed on one line, and is right only when no clusters were asked for.
  if (line == "[]" && clusters == 0) return Status::Ok();
  if (line != "[") return Error{"the --json output is not an indented JSON list"};
  int elements = 0;
  while (std::getline(in, line)) {
    // Only a list element opens with a brace alone behind four spaces; objects nested in a cluster
    // are indented further or follow their key. So 1000 clusters must give 1000 such lines.
    if (line == "    {") ++elements;
    last = line;
  }
  // Output cut off part way would end on some other line.
  if (last != "]") return Error{"the --json output does not end its list"};
  if (elements != clusters) return Error{"the --json output lists " + std::to_string(elements) + " clusters"};
  return Status::Ok();
}

// Returns an error when the sandbox, the curl fetches that size the answer or the init run fail,
// as nothing can be compared then. A `clusters` form that fails is noted in its own row instead,
// and the others are still measured.
Status MeasureSize(const Options& o, int clusters, SizeResult& r) {
  r.clusters = clusters;
  SandboxRun sandbox;
  if (Status started = sandbox.Start(o, clusters); !started) return started;

  // The sandbox's own cost: the first compressed listing is encoded and compressed,
  // the next one comes from its cache.
  for (double* serve : {&r.coldServeMs, &r.warmServeMs}) {
    // The body is thrown away and only curl's count of the bytes received reaches the "size" file,
    // so gzipBytes is the compressed size. The serve times are those of the whole curl run.
    Command fetch = sandbox.Curl(o, {"--compressed", "-o", "/dev/null", "-w", "%{size_download}"});
    fetch.stdoutPath = (sandbox.dir() / "size").string();
    auto m = RunMeasured(fetch);
    if (Status f = Failure(m); !f) return Error{"curl --compressed: " + f.error().message};
    *serve = m->wallMs;
    r.gzipBytes = std::strtoull(ReadText(fetch.stdoutPath).c_str(), nullptr, 10);
  }
  Command save = sandbox.Curl(o, {"-o", (sandbox.dir() / "listing.json").string()});
  if (Status f = Failure(RunMeasured(save)); !f) return Error{"curl: " + f.error().message};
  // Fetched without --compressed, so this is the size of the plain text, the divisor of the memory
  // ratios. It is asked of the file system rather than by loading the listing, which would raise
  // this process's own memory.
  r.responseBytes = fs::file_size(sandbox.dir() / "listing.json");

  // Uses the same home as the runs below, and its time is not recorded.
  Command init = sandbox.Kubeforge(o, {"init", "--host", sandbox.base()});
  if (Status f = Failure(RunMeasured(init)); !f) return Error{"kubeforge init: " + f.error().message};

  Command clustersCmd = sandbox.Kubeforge(o, {"clusters"});
  Command jsonCmd = sandbox.Kubeforge(o, {"clusters", "--json"});
  Command curl = sandbox.Curl(o, {"-o", "/dev/null"});
  // warm-up, and the check that each form works at this size at all
  if (Status f = Failure(RunMeasured(clustersCmd)); !f) r.kf.failure = f.error().message;
  // Only this copy writes to a file; the timed runs of jsonCmd keep /dev/null, so disk writes do
  // not enter their figures.
  Command jsonSaved = jsonCmd;
  jsonSaved.stdoutPath = (sandbox.dir() / "clusters.json").string();
  if (Status f = Failure(RunMeasured(jsonSaved)); !f) r.kfJson.failure = f.error().message;
  else if (Status checked = CheckJsonOutput(jsonSaved.stdoutPath, clusters); !checked)
    r.kfJson.failure = checked.error().message;
  else r.jsonOutputBytes = fs::file_size(jsonSaved.stdoutPath);
  (void)RunMeasured(curl);

  struct Turn {
    const Command* command;
    Row* row;
  };
  // Points at the commands above and at the rows in r, which outlive the loop. A form that failed
  // its warm-up gets no turn, so a run that times out is not repeated each round.
  std::vector<Turn> turns{{&curl, &r.curl}};
  if (r.kf.failure.empty()) turns.push_back({&clustersCmd, &r.kf});
  if (r.kfJson.failure.empty()) turns.push_back({&jsonCmd, &r.kfJson});
  for (int i = 0; i < o.runs; ++i) {
    // a different one goes first each round, so that none always follows another
    for (std::size_t k = 0; k < turns.size(); ++k) {
      // With three turns the rounds go 0 1 2, then 1 2 0, then 2 0 1.
      const Turn& t = turns[(i + k) % turns.size()];
      auto m = RunMeasured(*t.command);
      if (Status f = Failure(m); !f) {
        // The command keeps its turn in later rounds, but the row now counts as failed; the last
        // failure's text is the one shown.
        t.row->failure = f.error().message;
        continue;
      }
      t.row->Add(*m);
    }
  }
  return Status::Ok();
}

// A divisor of zero gives 0 rather than infinity, so the tables stay readable.
double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

bool Measured(const Row& row) { return row.failure.empty() && !row.wall.empty(); }

void PrintRow(const char* name, const Row& row) {
  if (!Measured(row)) {
    std::printf("   %-14s FAILED: %s\n", name, row.failure.c_str());
    return;
  }
  Stats w = Of(row.wall), c = Of(row.cpu);
  std::printf("   %-14s %8.1fms %8.1fms %8.1fms %8.1fms %8.1fMB\n", name, w.min, w.median, c.min, c.median,
              row.maxRssKiB / 1024.0);
}

void PrintRatio(const char* name, const Row& row, const Row& curl) {
  if (!Measured(row) || !Measured(curl)) return;
  // Like is set against like: minimum with minimum, median with median. The ratios are of the
  // summary figures, not of paired runs.
  Stats w = Of(row.wall), c = Of(row.cpu), cw = Of(curl.wall), cc = Of(curl.cpu);
  std::printf("   %-14s %9.2fx %9.2fx %9.2fx %9.2fx\n", name, Ratio(w.min, cw.min), Ratio(w.median, cw.median),
              Ratio(c.min, cc.min), Ratio(c.median, cc.median));
}

void Print(const SizeResult& r) {
  std::printf("\n== %d clusters: answer %.1f MB (%.1f MB gzip); sandbox serves it in %.0f ms cold, %.0f ms cached\n",
              r.clusters, r.responseBytes / 1e6, r.gzipBytes / 1e6, r.coldServeMs, r.warmServeMs);
  std::printf("   %-14s %10s %10s %10s %10s %10s\n", "", "wall min", "wall med", "CPU min", "CPU med", "peak RSS");
  PrintRow("clusters", r.kf);
  PrintRow("clusters --json", r.kfJson);
  PrintRow("curl", r.curl);
  PrintRatio("table / curl", r.kf, r.curl);
  PrintRatio("--json / curl", r.kfJson, r.curl);
  auto peak = [&](const Row& row) {
    // KiB are turned into bytes first: a peak of 51200 KiB for an answer of 20,000,000 bytes is
    // 52,428,800 / 20,000,000 = 2.62. A failed row shows as 0.
    return Measured(row) ? Ratio(row.maxRssKiB * 1024.0, double(r.responseBytes)) : 0;
  };
  std::printf("   peak memory / answer size: table %.2fx, --json %.2fx (--json prints %.1f MB)\n", peak(r.kf),
              peak(r.kfJson), r.jsonOutputBytes / 1e6);
  if (!r.curl.failure.empty()) std::printf("   (some curl runs failed: %s)\n", r.curl.failure.c_str());
}

// The member pointer picks which form's row to read from each result, so one function prints both
// tables.
void PrintSlopes(const std::vector<SizeResult>& results, const char* form, Row SizeResult::*row) {
  std::printf("\n== %s: median wall time by account size\n", form);
  const SizeResult* previous = nullptr;
  for (const auto& r : results) {
    if (!Measured(r.*row)) {
      std::printf("   %7d clusters: failed (%s)\n", r.clusters, (r.*row).failure.c_str());
      // The next size then starts afresh, without a slope drawn across the failed one.
      previous = nullptr;
      continue;
    }
    double t = Of((r.*row).wall).median;
    std::printf("   %7d clusters: %8.1f ms", r.clusters, t);
    if (previous) {
      // Taking the difference cancels the cost that does not grow with the account, such as
      // starting the program. With 60 ms at 1000 clusters and 240 ms at 10000, it is 180 / 9000 *
      // 1000 = 20 ms per 1000 clusters.
      double slope = (t - Of((previous->*row).wall).median) / (r.clusters - previous->clusters) * 1000;
      std::printf("   slope from %d: %.2f ms per 1000 clusters", previous->clusters, slope);
    }
    std::printf("\n");
    previous = &r;
  }
}

bool ParseOptions(int argc, char** argv, Options& o) {
  // Flags are read in pairs with their values, so a last flag without one is never looked at here;
  // the argument count at the end turns it down.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--kubeforge") o.kubeforge = value;
    else if (flag == "--sandbox") o.sandbox = value;
    else if (flag == "--curl") o.curl = value;
    else if (flag == "--runs") o.runs = std::atoi(value.c_str());
    else if (flag == "--timeout-s") o.timeout = std::chrono::seconds(std::atoi(value.c_str()));
    else if (flag == "--sizes") {
      o.sizes.clear();
      std::istringstream in(value);
      for (std::string n; std::getline(in, n, ',');) o.sizes.push_back(std::atoi(n.c_str()));
    } else {
      return false;
    }
  }
  // The program's name plus whole pairs make argc odd. A --runs value that is not a number reads
  // as 0 and is refused here too.
  return argc % 2 == 1 && !o.kubeforge.empty() && !o.sandbox.empty() && o.runs > 0;
}

}  // namespace
}  // namespace kf::bench

int main(int argc, char** argv) {
  using namespace kf::bench;
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: kf-bench-run --kubeforge PATH --sandbox PATH [--curl PATH] [--runs N]\n"
                 "                    [--sizes 1000,10000,100000] [--timeout-s S]\n");
    return 2;
  }
  std::printf("kubeforge %s, sandbox %s; %d interleaved runs of each after one warm-up\n", o.kubeforge.c_str(),
              o.sandbox.c_str(), o.runs);
  std::vector<SizeResult> results;
  for (int size : o.sizes) {
    SizeResult r;
    if (kf::Status measured = MeasureSize(o, size, r); !measured) {
      std::printf("\n== %d clusters: could not measure: %s\n", size, measured.error().message.c_str());
      // Marks both forms as failed so that the slope tables show the reason for this size.
      // MeasureSize sets r.clusters before anything can fail, so they can name it as well.
      r.kf.failure = r.kfJson.failure = measured.error().message;
    } else {
      Print(r);
    }
    // Shows each size's figures as soon as they are ready, even when the output goes to a pipe or
    // a file.
    std::fflush(stdout);
    results.push_back(std::move(r));
  }
  PrintSlopes(results, "clusters", &SizeResult::kf);
  PrintSlopes(results, "clusters --json", &SizeResult::kfJson);
  // Sizes or forms that failed are told in the output only; the exit status is 0 all the same.
  return 0;
}
