// What the blob-file tests share: a fresh temporary directory per test, the
// open descriptors counted around it, the functions' error texts, signal
// actions, and hosts in child processes that report to the test.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "harness/test_host.h"

// Entries of /proc/self/fd (the directory's own descriptor included, which
// is the same on every count).
inline int OpenDescriptorCount() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int count = 0;
  while (readdir(fds) != nullptr) ++count;
  closedir(fds);
  return count;
}

// A fresh directory under the system's temporary folder, removed with all
// its content when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyx-blob-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The file's path as an SQL literal.
  std::string Sql(const std::string& name) const { return "'" + File(name) + "'"; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string path_;
};

class BlobFilesTest : public HostTest {
 protected:
  void SetUp() override {
    descriptors_ = OpenDescriptorCount();
    dir_.Write("f6", "abcdef");
    dir_.Write("empty", "");
  }
  // Every path of every function closes what it opened.
  void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptors_) << "a stream was left open"; }

  int descriptors_ = 0;
  TemporaryDirectory dir_;
};

inline const std::string kReadNoPath = "error: [VYX] No path or blob passed to ReadBlobVYX.";
inline const std::string kReadInvalidPath = "error: [VYX] Invalid path passed to ReadBlobVYX.";
inline const std::string kWriteNoPath = "error: [VYX] No path or blob passed to WriteBlobVYX.";
inline const std::string kWriteFailed = "error: [VYX] Failed to write blob in WriteBlobVYX.";
inline const std::string kSizeNoPath = "error: [VYX] No path or blob passed to SizeBlobVYX.";
inline const std::string kSizeInvalidPath = "error: [VYX] Invalid path passed to SizeBlobVYX.";

// Gives a signal the handler, with the given flags (SA_RESTART or none),
// for the object's life.
class SignalAction {
 public:
  SignalAction(int signal, void (*handler)(int), int flags = 0) : signal_(signal) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &previous_);
  }
  ~SignalAction() { sigaction(signal_, &previous_, nullptr); }
  SignalAction(const SignalAction&) = delete;
  SignalAction& operator=(const SignalAction&) = delete;

 private:
  int signal_;
  struct sigaction previous_;
};

inline sigset_t SigpipeOnly() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

// Reads from descriptor until its end, waiting at most 10 seconds for each
// piece; false when a wait ran out.
inline bool ReadAll(int descriptor, std::string* text) {
  char buffer[4096];
  for (;;) {
    pollfd ready = {descriptor, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return false;
    const ssize_t n = read(descriptor, buffer, sizeof buffer);
    if (n <= 0) return n == 0;
    text->append(buffer, static_cast<size_t>(n));
  }
}

// Adds text to a child's report, written to descriptor; false when it could
// not be written whole.
inline bool SendReport(int descriptor, const std::string& text) {
  return write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Reads the report of the child process from reportEnd to its end, closes
// reportEnd, and waits for the child to end. Gives the report, with
// " +killed by signal N" added when a signal ended the child, or "blocked"
// when the child sent nothing for 10 seconds (it is then killed).
inline std::string AwaitChildReport(pid_t child, int reportEnd) {
  std::string report;
  const bool answered = ReadAll(reportEnd, &report);
  close(reportEnd);
  if (child < 0) return "no child";
  if (!answered) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!answered) return "blocked";
  if (WIFSIGNALED(status)) report += " +killed by signal " + std::to_string(WTERMSIG(status));
  return report;
}

// Runs body in a forked child process: a host of its own, on the one thread
// that forked, with the test's connection as the fork left it. body sends
// its report, piece by piece, with SendReport to the descriptor it is given;
// the child exits when body returns. Gives the report as AwaitChildReport
// does, so the pieces sent before a signal ended the child still show.
inline std::string ReportOfChildHost(const std::function<void(int)>& body) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    body(report[1]);
    _exit(0);
  }
  close(report[1]);
  return AwaitChildReport(child, report[0]);
}
