#pragma once
// The operating system's console facilities: the terminal test and hidden line
// input. One implementation file per platform sits behind this header.
#include <memory>
#include <string>

#include "base/result.h"

namespace kf::terminal::console {

inline constexpr int kStdinFd = 0;
inline constexpr int kStdoutFd = 1;

// Whether the descriptor is an interactive terminal (false for an invalid one).
bool IsTerminal(int fd);

// Readies standard output and error: on Windows they carry the bytes unchanged (no
// carriage return added before a line feed) and the console shows UTF-8.
void PrepareStandardStreams();

enum class ColorOutput {
  kNotTerminal,           // a file or pipe
  kTerminal,              // a terminal that renders ANSI colour sequences
  kTerminalWithoutColor,  // a console that cannot render them (older Windows consoles)
};
// What the descriptor is, switching on virtual-terminal processing where the
// Windows console has it.
ColorOutput PrepareColorOutput(int fd);

// Hidden input on a terminal. While the session is open, echo is off and an
// interrupt or termination signal restores the saved terminal state and ends the
// process with exit status 2; closing the session restores both.
class HiddenInput {
 public:
  // Saves the terminal's state, starts the signal watch and switches echo off.
  static Result<std::unique_ptr<HiddenInput>> Open(int fd);
  ~HiddenInput();
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

  // One line as typed, without its line feed; end of input before anything was
  // typed is an error.
  Result<std::string> ReadLine();

  struct Saved;
  explicit HiddenInput(std::unique_ptr<Saved> saved);

 private:
  std::unique_ptr<Saved> saved_;
};

}  // namespace kf::terminal::console
