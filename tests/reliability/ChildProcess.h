// A program started by a test with its output captured, to be waited for or
// killed; optionally under a file-size limit, which stands in for a full disk.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Reliability {

class ChildProcess {
 public:
  struct Options {
    std::optional<unsigned long> fileSizeLimit;  // bytes, RLIMIT_FSIZE
    bool mergeStderr = false;                    // stderr goes into the output too
  };

  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads what the child printed until it has printed `lines` lines or
  // `seconds` have passed; returns the lines read so far.
  const std::vector<std::string>& ReadLines(std::size_t lines, double seconds);
  void Kill();  // SIGKILL, then reaps it
  // Waits for it to end (killing it after `seconds`), reads the rest of its
  // output; the exit status, or -signal when a signal ended it.
  int Wait(double seconds);

  const std::vector<std::string>& stdoutLines() const { return out_; }
  const std::vector<std::string>& stderrLines() const { return err_; }
  std::string Output() const;  // everything, for failure messages

 private:
  void Drain(double seconds, std::size_t wantLines);

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string outPartial_, errPartial_;
  std::vector<std::string> out_, err_;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace Reliability
