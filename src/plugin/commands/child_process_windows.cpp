/*
 * Starts a program with CreateProcessW and collects its output and exit code. RunChild gives the
 * child inheritable pipe ends for its two outputs and the null device as input, drains one pipe on
 * a helper thread and the other on the calling thread, and waits for the process after both have
 * ended.
 */
#include <windows.h>

#include <thread>

#include "plugin/commands/child_process.h"
#include "sdk/common/format.h"
#include "sdk/common/utf16.h"

namespace kf::plugin::commands {
namespace {

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE and not as null, so neither value is
    // passed to CloseHandle.
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

void ReadAll(HANDLE h, std::string& into) {
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) into.append(buf, got);
}

Error StartError(const std::string& program) {
  return Error{Format("cannot start %s: error %d", program, static_cast<int>(GetLastError()))};
}

}  // namespace

Result<ChildOutput> RunChild(const std::string& program, const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle outRead, outWrite, errRead, errWrite, nul;
  if (!CreatePipe(&outRead.h, &outWrite.h, &inherit, 0) || !CreatePipe(&errRead.h, &errWrite.h, &inherit, 0))
    return StartError(program);
  // The pipes were created inheritable at both ends; the parent's read ends are taken out of that,
  // so the child gets no copy.
  SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.h, HANDLE_FLAG_INHERIT, 0);
  nul.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  std::wstring commandLine = Widen(WindowsCommandLine(program, args));

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul.h;
  si.hStdOutput = outWrite.h;
  si.hStdError = errWrite.h;
  PROCESS_INFORMATION pi{};
  // No application name: the system searches the path for the program, as for a
  // typed command, but never hands the line to a command interpreter.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                      &pi))
    return StartError(program);
  Handle process, thread;
  process.h = pi.hProcess;
  thread.h = pi.hThread;
  // ReadAll ends when the last write handle is gone, so the parent's copies must be closed before
  // reading.
  outWrite.Close();
  errWrite.Close();

  ChildOutput result;
  // If the pipes were read one after the other, a child that fills the error pipe would block
  // while this side still waits on the output pipe.
  std::thread errReader([&] { ReadAll(errRead.h, result.err); });
  ReadAll(outRead.h, result.out);
  errReader.join();
  WaitForSingleObject(process.h, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.h, &code);
  result.status = static_cast<int>(code);
  return result;
}

}  // namespace kf::plugin::commands
