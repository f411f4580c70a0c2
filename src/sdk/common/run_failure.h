#pragma once
// The run's failure: raised by the failure operations and configuration errors,
// caught once at the top of the run flow.
#include <stdexcept>
#include <string>

namespace kf {

class RunFailure : public std::exception {
 public:
  // Ends the run with exit status 1 after printing `text` and a newline.
  explicit RunFailure(std::string text) : text_(std::move(text)) {}
  // Ends the run with `status`, printing nothing; the text is the status in decimal.
  static RunFailure WithStatus(int status);

  const std::string& text() const { return text_; }
  int status() const { return status_; }
  // Whether the top of the run prints the text: false for WithStatus.
  bool printsText() const { return printsText_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
  int status_ = 1;
  bool printsText_ = true;
};

}  // namespace kf
