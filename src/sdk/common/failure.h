#pragma once
// The run's failure: raised by the failure operations and configuration errors,
// caught once at the top of the run flow. A text that parses as a decimal integer
// is an exit status; any other text is printed before exiting with status 1.
#include <stdexcept>
#include <string>

namespace kf {

class RunFailure : public std::exception {
 public:
  explicit RunFailure(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// Maps a caught failure to its outcome: the exit status, and the text to print
// (followed by a newline) when the status is 1.
struct FailureOutcome {
  int status;
  bool print;
};
FailureOutcome ResolveFailure(const std::string& text);

}  // namespace kf
