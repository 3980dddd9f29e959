/*
 * Runs a program with its stdout and stderr connected to two pipes and collects what it prints as
 * lines. The constructor forks and keeps the read ends; Drain is the one place that reads them,
 * and ReadLines and Wait both go through it. Wait also reaps the process and stores its status,
 * after which Kill does nothing and further calls to Wait return the same result.
 */
#include "reliability/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace Reliability {
namespace {

// A steady clock, so that changes to the system time cannot stretch or cut a timeout.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Moves complete lines to out and keeps the rest for the next read: with "ab" pending, the data
// "c\nd" yields the line "abc" and leaves "d".
void Split(std::string& partial, const char* data, std::size_t n, std::vector<std::string>& out) {
  partial.append(data, n);
  for (std::size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
    out.push_back(partial.substr(0, nl));
    partial.erase(0, nl + 1);
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
    : ChildProcess(program, args, Options{}) {}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Options& options) {
  int out[2], err[2];
  // Close-on-exec drops the original descriptors in the new program, while the dup2 copies at 1
  // and 2 stay open. On failure pid_ remains -1, so started() is false.
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  // Built before the fork, so the child need not allocate. The pointers borrow from program and
  // args, which outlive the exec call.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(options.mergeStderr ? out[1] : err[1], 2);
    // Tests whether a limit was given, not its value: 0 is a valid limit. Both the ignored signal
    // and the limit survive execv.
    if (options.fileSizeLimit) {
      // A write past the limit must fail with EFBIG, as on a full disk,
      // rather than end the process.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit lim{*options.fileSizeLimit, *options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends are closed by now; if one stayed open, reading would never reach end
  // of file.
  outFd_ = out[0];
  errFd_ = err[0];
  if (pid_ < 0) {
    ::close(outFd_);
    ::close(errFd_);
    outFd_ = errFd_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) Kill();
  if (outFd_ >= 0) ::close(outFd_);
  if (errFd_ >= 0) ::close(errFd_);
}

// Returns once enough stdout lines are there, time is up, or both pipes are closed. Stderr lines
// do not count towards wantLines, and one read may bring more lines than asked for.
void ChildProcess::Drain(double seconds, std::size_t wantLines) {
  const double end = Now() + seconds;
  char buffer[4096];
  while (outFd_ >= 0 || errFd_ >= 0) {
    if (out_.size() >= wantLines) return;
    const double left = end - Now();
    if (left <= 0) return;
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    // The extra millisecond keeps a remainder such as 0.4 ms from becoming a zero timeout and a
    // busy loop. A closed pipe has descriptor -1, which poll ignores.
    int ready = ::poll(fds, 2, static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      int& fd = i == 0 ? outFd_ : errFd_;
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        Split(i == 0 ? outPartial_ : errPartial_, buffer, static_cast<std::size_t>(n),
              i == 0 ? out_ : err_);
      } else if (n == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
      }
    }
  }
}

const std::vector<std::string>& ChildProcess::ReadLines(std::size_t lines, double seconds) {
  Drain(seconds, lines);
  return out_;
}

void ChildProcess::Kill() {
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGKILL);
  Wait(10);
}

int ChildProcess::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  if (!reaped_) {
    const double end = Now() + seconds;
    while (!reaped_) {
      pid_t r = ::waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) {
        reaped_ = true;
        break;
      }
      // The loop goes on after the kill, because the process still has to be reaped.
      if (Now() > end) ::kill(pid_, SIGKILL);
      // Reading while waiting keeps the child from blocking on a full pipe. With both pipes closed
      // Drain returns at once, so the sleep sets the pace instead.
      if (outFd_ < 0 && errFd_ < 0)
        ::usleep(10000);
      else
        Drain(0.05, static_cast<std::size_t>(-1));
    }
    // What it wrote just before it ended is still in the pipes.
    Drain(1.0, static_cast<std::size_t>(-1));
    // A last line without a line break would otherwise be lost.
    if (!outPartial_.empty()) out_.push_back(outPartial_);
    if (!errPartial_.empty()) err_.push_back(errPartial_);
    outPartial_.clear();
    errPartial_.clear();
  }
  // Exit code 3 gives 3, and death by SIGKILL gives -9. The child's own 126 and 127 mean that the
  // limit could not be set or the program not be run.
  return WIFSIGNALED(status_) ? -WTERMSIG(status_) : WEXITSTATUS(status_);
}

std::string ChildProcess::Output() const {
  std::string text;
  for (const std::string& l : out_) text += "out: " + l + "\n";
  for (const std::string& l : err_) text += "err: " + l + "\n";
  return text;
}

}  // namespace Reliability
