// The blob functions and FIFOs on every host and encoding: opens that never
// wait for the other end, writes that deliver the whole blob to a reader
// that keeps reading, and the signals a write meets: the SIGPIPE of a reader
// that leaves, which never reaches the host, and a host's own signals.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "blob_files_fixture.h"

namespace {

class BlobFifoTest : public BlobFilesTest {};

// One end of a FIFO, held open by the test.
class FifoEnd {
 public:
  FifoEnd(const std::string& path, int flags) : descriptor_(open(path.c_str(), flags | O_NONBLOCK)) {}
  ~FifoEnd() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FifoEnd(const FifoEnd&) = delete;
  FifoEnd& operator=(const FifoEnd&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  bool Write(const std::string& bytes) const {
    return write(descriptor_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  std::string Read() const {
    char buffer[64];
    const ssize_t n = read(descriptor_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  }
  // Reads and drops whatever the FIFO holds now.
  void Drain() const {
    char buffer[65536];
    while (read(descriptor_, buffer, sizeof buffer) > 0) {
    }
  }

 private:
  int descriptor_;
};

// Runs call on another thread under a time limit and gives its answer. A
// call still running at the limit is reported as blocked; both ends of the
// FIFO are then opened and it is drained until the call ends, which lets a
// call waiting in its open or in a write go on.
std::string AnswerWithin(const std::function<std::string()>& call, const std::string& fifo) {
  std::future<std::string> answer = std::async(std::launch::async, call);
  if (answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return answer.get();
  const FifoEnd both(fifo, O_RDWR);
  while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) both.Drain();
  return "blocked";
}

// Evaluates every case, each under the time limit of AnswerWithin.
void ExpectCasesWithin(TestConnection& connection, const std::vector<SqlCase>& cases, const std::string& fifo) {
  for (const SqlCase& c : cases) {
    EXPECT_EQ(AnswerWithin([&] { return connection.Eval(c.expression); }, fifo), c.expected)
        << "host " << SetupName(connection.setup()) << ": SELECT " << c.expression;
  }
}

// Guards the open that waited for good for the other end of a FIFO. A FIFO
// has no size to tell, so the read functions answer as for any such file.
TEST_P(BlobFifoTest, AFifoNeverBlocks) {
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  const std::vector<SqlCase> reads = {
      {"SizeBlobVYX(" + fifo + ")", "-1"},
      {"ReadBlobVYX(NULL, " + fifo + ")", "error: out of memory"},
      {"ReadBlobPartVYX(NULL, " + fifo + ", 0, 5)", "error: out of memory"},
  };
  ExpectCasesWithin(connection, reads, path);
  // No reader: the writes fail as a failed open does.
  ExpectCasesWithin(connection,
                    {
                        {"WriteBlobVYX(X'616263', " + fifo + ")", kWriteNoPath},
                        {"WriteBlobPartVYX(X'616263', " + fifo + ", 0)", kWriteNoPath},
                    },
                    path);
  const FifoEnd reader(path, O_RDONLY);
  ASSERT_TRUE(reader.IsOpen());
  ExpectCasesWithin(connection,
                    {
                        {"WriteBlobVYX(X'616263', " + fifo + ")", fifo},
                        {"WriteBlobPartVYX(X'6465', " + fifo + ", 9)", fifo},
                    },
                    path);
  EXPECT_EQ(reader.Read(), "abcde");
  // A writer with data waiting changes none of the reads.
  const FifoEnd writer(path, O_WRONLY);
  ASSERT_TRUE(writer.IsOpen() && writer.Write("xyz"));
  ExpectCasesWithin(connection, reads, path);
}

// The read end of a FIFO, opened at once, so that a writer's open finds it,
// and read on a thread of its own: up to the end, or only the first keep
// bytes, after which it closes and leaves. beforeRead, when given, runs
// with the read end before each read of bytes that have come. The reader
// also leaves after 10 seconds without a byte, so a writer that never comes
// or never closes cannot hang the test.
class FifoReader {
 public:
  FifoReader(const std::string& path, size_t keep, std::function<void(int)> beforeRead = nullptr)
      : descriptor_(open(path.c_str(), O_RDONLY | O_NONBLOCK)),
        beforeRead_(std::move(beforeRead)),
        thread_([this, keep] { Run(keep); }) {}
  ~FifoReader() { Finish(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  // Waits for the reader to leave; gives the bytes it read.
  const std::string& Finish() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  // Polled rather than read blocking: until a writer comes, a read of a FIFO
  // with none gives the end at once, while poll waits for the first one.
  void Run(size_t keep) {
    if (descriptor_ < 0) return;
    char buffer[65536];
    while (bytes_.size() < keep) {
      pollfd ready = {descriptor_, POLLIN, 0};
      const int events = poll(&ready, 1, 10000);
      if (events < 0 && errno == EINTR) continue;
      if (events <= 0) break;
      if (beforeRead_) beforeRead_(descriptor_);
      const ssize_t n = read(descriptor_, buffer, std::min(sizeof buffer, keep - bytes_.size()));
      if (n > 0) {
        bytes_.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        break;
      }
    }
    close(descriptor_);
  }

  const int descriptor_;
  const std::function<void(int)> beforeRead_;
  std::string bytes_;
  std::thread thread_;
};

// Replaces table t with one row whose blob b holds n random bytes; gives
// those bytes.
std::string StoreRandomBlob(TestConnection& connection, int n) {
  EXPECT_EQ(connection.Exec("DROP TABLE IF EXISTS t; CREATE TABLE t AS SELECT randomblob(" + std::to_string(n) +
                            ") AS b"),
            "");
  sqlite3_stmt* stmt = nullptr;
  std::string bytes;
  if (sqlite3_prepare_v2(connection.db(), "SELECT b FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    bytes.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return bytes;
}

// Guards writes cut short at the first full pipe (64 KiB) while the reader
// was still reading.
TEST_P(BlobFifoTest, AFifoReaderReceivesTheWholeBlob) {
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  const std::string writeWhole = "WriteBlobVYX(b, " + fifo + ") FROM t";
  const std::string writePart = "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t";
  const std::vector<std::pair<std::string, int>> cases = {
      {writeWhole, 1000000}, {writeWhole, 70000}, {writePart, 1000000}, {writePart, 70000}};
  for (const auto& [expression, size] : cases) {
    const std::string blob = StoreRandomBlob(connection, size);
    FifoReader reader(path, SIZE_MAX);
    ASSERT_TRUE(reader.IsOpen());
    const std::string where = "host " + SetupName(GetParam()) + ", " + std::to_string(size) + " bytes: SELECT " +
                              expression;
    EXPECT_EQ(AnswerWithin([&] { return connection.Eval(expression); }, path), fifo) << where;
    const std::string& received = reader.Finish();
    EXPECT_EQ(received.size(), blob.size()) << where;
    EXPECT_TRUE(received == blob) << where << ": the bytes differ";
  }
}

bool SameSignals(const sigset_t& a, const sigset_t& b) {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&a, signal) != sigismember(&b, signal)) return false;
  }
  return true;
}

// Whether SIGPIPE is pending in the named line of the calling thread's
// status: "SigPnd" for the thread's own signals, "ShdPnd" for the process's.
bool SigpipeIn(const std::string& line) {
  std::FILE* status = std::fopen("/proc/thread-self/status", "r");
  if (status == nullptr) return false;
  char text[256];
  unsigned long long mask = 0;
  while (std::fgets(text, sizeof text, status) != nullptr) {
    if (std::string(text).rfind(line + ":", 0) == 0) mask = std::strtoull(text + line.size() + 1, nullptr, 16);
  }
  std::fclose(status);
  return (mask >> (SIGPIPE - 1)) & 1;
}

// Who holds a SIGPIPE when the call begins, as a host may.
enum class PendingBefore { kNone, kThread, kProcess };

std::string Describe(PendingBefore before) {
  return before == PendingBefore::kNone     ? "nobody"
         : before == PendingBefore::kThread ? "the thread"
                                            : "the process";
}

// Evaluates on the calling thread and appends what the call left of SIGPIPE:
// " +thread pending" or " +process pending" for each set that holds one,
// " +mask changed" when the thread's signal mask differs from before the
// call. Without a SIGPIPE before, the thread leaves SIGPIPE unblocked, so
// one that the library let through would end the process. With one, the
// thread blocks SIGPIPE and raises one for itself, or for the process,
// which every other thread of the test must block. The thread leaves with
// no SIGPIPE pending and its own mask back.
std::string EvalNotingSigpipe(TestConnection& connection, const std::string& expression, PendingBefore before) {
  const sigset_t pipe = SigpipeOnly();
  sigset_t original;
  pthread_sigmask(SIG_SETMASK, nullptr, &original);
  pthread_sigmask(before == PendingBefore::kNone ? SIG_UNBLOCK : SIG_BLOCK, &pipe, nullptr);
  if (before == PendingBefore::kThread) pthread_kill(pthread_self(), SIGPIPE);
  if (before == PendingBefore::kProcess) kill(getpid(), SIGPIPE);
  sigset_t maskBefore;
  pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);
  std::string answer = connection.Eval(expression);
  sigset_t maskAfter;
  pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
  if (!SameSignals(maskBefore, maskAfter)) answer += " +mask changed";
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);  // a pending one is then taken here, not delivered
  if (SigpipeIn("SigPnd")) answer += " +thread pending";
  if (SigpipeIn("ShdPnd")) answer += " +process pending";
  const timespec now = {0, 0};
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE || errno == EINTR) {
  }
  pthread_sigmask(SIG_SETMASK, &original, nullptr);
  return answer;
}

// A reader that leaves mid-write ends the write with EPIPE, whose SIGPIPE
// would end a host that keeps the default action. A SIGPIPE the host had
// pending before the call, for the thread or for the process, is its own
// and stays as it was; the library's gives it no twin.
TEST_P(BlobFifoTest, AReaderLeavingFailsTheWriteWithoutSigpipe) {
  const SignalAction action(SIGPIPE, SIG_DFL);  // the action that ends the process
  // Every thread of the test blocks SIGPIPE (those made from here inherit
  // it), so that one raised for the process stays pending; the writing
  // thread sets its own.
  const sigset_t pipe = SigpipeOnly();
  sigset_t original;
  pthread_sigmask(SIG_BLOCK, &pipe, &original);
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  StoreRandomBlob(connection, 1000000);
  const std::string writeWhole = "WriteBlobVYX(b, " + fifo + ") FROM t";
  const std::string writePart = "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t";
  struct Case {
    std::string expression;
    PendingBefore before;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {writeWhole, PendingBefore::kNone, kWriteFailed},
      {writePart, PendingBefore::kNone, kWriteFailed},
      {writeWhole, PendingBefore::kThread, kWriteFailed + " +thread pending"},
      {writePart, PendingBefore::kThread, kWriteFailed + " +thread pending"},
      // Guards the twin: the library once took the process's SIGPIPE for
      // its own and left its own pending.
      {writeWhole, PendingBefore::kProcess, kWriteFailed + " +process pending"},
      {writePart, PendingBefore::kProcess, kWriteFailed + " +process pending"},
  };
  for (const Case& c : cases) {
    FifoReader reader(path, 10);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(AnswerWithin([&] { return EvalNotingSigpipe(connection, c.expression, c.before); }, path), c.expected)
        << "host " << SetupName(GetParam()) << ", SIGPIPE pending before for " << Describe(c.before)
        << ": SELECT " << c.expression;
    EXPECT_EQ(reader.Finish().size(), 10u);
  }
  pthread_sigmask(SIG_SETMASK, &original, nullptr);
}

// Bytes waiting in the FIFO whose read end this is.
int BytesWaiting(int readEnd) {
  int bytes = 0;
  return ioctl(readEnd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// Polls ready every 100 microseconds for up to 10 seconds; false if it
// never holds.
bool WaitUntil(const std::function<bool()>& ready) {
  for (int i = 0; i < 100000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

// Waits until the FIFO holds at least bytes.
bool AwaitBytesWaiting(int readEnd, int bytes) {
  return WaitUntil([&] { return BytesWaiting(readEnd) >= bytes; });
}

// What a FIFO holds when its writer waits for room.
constexpr int kPipeCapacity = 65536;

// Waits until the thread of this process is asleep in a write.
bool AwaitWaitingInWrite(pid_t thread) {
  const std::string syscall = "/proc/self/task/" + std::to_string(thread) + "/syscall";
  return WaitUntil([&] {
    // The file names the call only while the thread sleeps in it.
    std::ifstream in(syscall);
    long number = -1;
    return in >> number && number == SYS_write;
  });
}

void DoNothing(int) {}

// A signal that comes while the write waits for a reader that does not
// read: a handler without SA_RESTART asks for the call to be interrupted,
// and it ends with the write error (guards a write that went on, so that
// nothing could stop it); one with SA_RESTART has the write resume, and
// every byte arrives once the reader reads.
TEST_P(BlobFifoTest, ASignalEndsAWaitingWriteUnlessItsHandlerRestarts) {
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  const std::string blob = StoreRandomBlob(connection, 1000000);
  struct Case {
    int flags;
    std::string expression;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, "WriteBlobVYX(b, " + fifo + ") FROM t", kWriteFailed},
      {0, "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t", kWriteFailed},
      {SA_RESTART, "WriteBlobVYX(b, " + fifo + ") FROM t", fifo},
      {SA_RESTART, "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t", fifo},
  };
  for (const Case& c : cases) {
    const SignalAction action(SIGUSR1, DoNothing, c.flags);
    struct Writer {
      pthread_t thread;
      pid_t id;
    };
    std::promise<Writer> writing;
    const std::shared_future<Writer> writer = writing.get_future().share();
    bool signalled = false;
    // Before its first read, the reader waits for the pipe to fill and the
    // writer to sleep in its write, and signals it once.
    FifoReader reader(path, SIZE_MAX, [&](int readEnd) {
      if (signalled) return;
      signalled = AwaitBytesWaiting(readEnd, kPipeCapacity) && AwaitWaitingInWrite(writer.get().id);
      pthread_kill(writer.get().thread, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    ASSERT_TRUE(reader.IsOpen());
    const std::string where = "host " + SetupName(GetParam()) + (c.flags == SA_RESTART ? ", SA_RESTART" : "") +
                              ": SELECT " + c.expression;
    // The writing thread outlives the reader, which signals it.
    EXPECT_EQ(AnswerWithin(
                  [&] {
                    writing.set_value({pthread_self(), gettid()});
                    const std::string answer = connection.Eval(c.expression);
                    reader.Finish();
                    return answer;
                  },
                  path),
              c.expected)
        << where;
    EXPECT_TRUE(signalled) << where << ": the writer never waited";
    if (c.expected == fifo) {
      EXPECT_TRUE(reader.Finish() == blob) << where << ": the bytes differ";
    }
  }
}

// A host in a child process that keeps SIGPIPE's default action and writes
// the blob of table t to the FIFO at path whenever the test asks. It answers
// each call with one byte: 'P' for the path, 'F' for the write error, 'X'
// for anything else; a SIGPIPE that gets through ends it instead.
class WritingHost {
 public:
  WritingHost(TestConnection& connection, const std::string& path) {
    int ask[2], answer[2];
    if (pipe(ask) != 0 || pipe(answer) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ask[1]);
      close(answer[0]);
      signal(SIGPIPE, SIG_DFL);
      const sigset_t pipe = SigpipeOnly();
      pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
      const std::string fifo = "'" + path + "'";
      char go;
      while (read(ask[0], &go, 1) == 1) {
        const std::string result = connection.Eval("WriteBlobVYX(b, " + fifo + ") FROM t");
        const char code = result == fifo ? 'P' : result == kWriteFailed ? 'F' : 'X';
        if (write(answer[1], &code, 1) != 1) break;
      }
      _exit(0);
    }
    close(ask[0]);
    close(answer[1]);
    ask_ = ask[1];
    answer_ = answer[0];
  }
  ~WritingHost() {
    close(ask_);
    close(answer_);
    Status();
  }
  WritingHost(const WritingHost&) = delete;
  WritingHost& operator=(const WritingHost&) = delete;

  bool Ask() const { return write(ask_, "w", 1) == 1; }
  // The call's answer; 0 when the host ended without one.
  char Answer() const {
    char code = 0;
    return read(answer_, &code, 1) == 1 ? code : 0;
  }
  // Waits for the host to end: how it ended, for a message.
  std::string Status() {
    if (child_ > 0) {
      waitpid(child_, &status_, 0);
      child_ = -1;
    }
    if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
    return "exit " + std::to_string(WEXITSTATUS(status_));
  }

 private:
  pid_t child_ = -1;
  int status_ = 0;
  int ask_ = -1;
  int answer_ = -1;
};

// Opens the FIFO for reading, waits, and reads it to the end; gives the bytes.
std::string ReadToTheEnd(const std::string& path, std::chrono::microseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < until) {
  }
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  std::string received;
  char buffer[65536];
  // Read before polling: a FIFO that no writer holds any more gives the end
  // at once, while poll would wait for a writer to come.
  for (;;) {
    const ssize_t n = read(descriptor, buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
    pollfd ready = {descriptor, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
  }
  close(descriptor);
  return received;
}

// Guards the SIGPIPE that a write raised when its reader left after part of
// the blob had moved, which the library let through once the next write
// went to a new reader: the host died after a write that succeeded. Each
// round, a reader leaves once the pipe is full and opens again, as readers
// that take one message per open do, after a wait that differs from round
// to round, so that it meets the write at each step of its return: before
// it notices the reader gone, after it, or (every fourth round, 2 ms late)
// when it has surely met the empty FIFO.
TEST_P(BlobFifoTest, AReaderThatLeavesAndReopensNeverEndsTheHost) {
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string blob = StoreRandomBlob(connection, 200000);
  WritingHost host(connection, path);
  int failedWrites = 0;
  for (int round = 0; round < 300 && (round < 60 || failedWrites < 3); ++round) {
    const int first = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_TRUE(host.Ask());
    const bool full = AwaitBytesWaiting(first, kPipeCapacity);
    close(first);
    const std::string received =
        ReadToTheEnd(path, round % 4 == 3 ? std::chrono::microseconds(2000) : std::chrono::microseconds(round % 12));
    const char answer = host.Answer();
    ASSERT_NE(answer, 0) << "round " << round << ": the host ended, " << host.Status();
    ASSERT_TRUE(full) << "round " << round << ": the pipe never filled";
    ASSERT_NE(answer, 'X') << "round " << round;
    if (answer == 'F') ++failedWrites;
    if (answer == 'P') {
      ASSERT_TRUE(received == blob) << "round " << round << ": the reader got " << received.size() << " bytes";
    }
  }
  EXPECT_GT(failedWrites, 0) << "no reader left while the write waited";
}

// Evaluates as EvalNotingSigpipe does, in a forked child with SIGPIPE's
// default action, once prepare has set the child up; the expression's write
// to the FIFO at path meets a reader that leaves once the pipe is full. The
// child has one thread, so a SIGPIPE raised for the process stays pending.
// Gives the answer, "unprepared" when prepare refused, "blocked" when the
// child did not answer in time, or how it ended.
std::string EvalNotingSigpipeInChild(TestConnection& connection, const std::string& path, const std::string& expression,
                                     PendingBefore before, bool (*prepare)()) {
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  const int readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const pid_t child = fork();
  if (child == 0) {
    close(readEnd);
    close(answer[0]);
    signal(SIGPIPE, SIG_DFL);
    const bool prepared = prepare();
    if (write(answer[1], prepared ? "P" : "U", 1) != 1 || !prepared) _exit(0);
    _exit(SendReport(answer[1], EvalNotingSigpipe(connection, expression, before)) ? 0 : 1);
  }
  close(answer[1]);
  char prepared = 0;
  pollfd ready = {answer[0], POLLIN, 0};
  if (poll(&ready, 1, 10000) > 0 && read(answer[0], &prepared, 1) == 1 && prepared == 'P') {
    AwaitBytesWaiting(readEnd, kPipeCapacity);
  }
  close(readEnd);
  const std::string result = AwaitChildReport(child, answer[0]);
  return prepared == 'U' ? "unprepared" : result;
}

// Takes 65,536 supplementary groups of ten-digit ids, so that the Groups
// line, which comes before SigPnd, makes the thread's status some 700 KiB.
bool JoinManyGroups() {
  std::vector<gid_t> groups(65536);
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = static_cast<gid_t>(4000000000u + i);
  return setgroups(groups.size(), groups.data()) == 0;
}

// Lowers the limit of open descriptors so that only one more can be opened,
// the FIFO's, after which not even the thread's status can be.
bool LeaveOneDescriptor() {
  const int lowest = open("/dev/null", O_RDONLY);
  if (lowest < 0) return false;
  close(lowest);
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  limit.rlim_cur = static_cast<rlim_t>(lowest) + 1;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  const int last = open("/dev/null", O_RDONLY);
  const bool none = open("/dev/null", O_RDONLY) < 0 && errno == EMFILE;
  close(last);
  return last == lowest && none;
}

// The SIGPIPE bookkeeping where the thread's own pending set reads badly,
// after a reader that left with the pipe full. Guards the status read that
// stopped at 8 KiB, short of SigPnd with many groups, and the fallback that
// then took a SIGPIPE, the host's own when one was pending for the thread.
TEST_P(BlobFifoTest, AHostsSigpipeStaysHowEverTheThreadsStatusReads) {
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  StoreRandomBlob(connection, 1000000);
  const std::string write = "WriteBlobVYX(b, " + dir_.Sql("fifo") + ") FROM t";
  struct Case {
    std::string setting;
    bool (*prepare)();
    PendingBefore before;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a status of 65,536 groups", JoinManyGroups, PendingBefore::kNone, kWriteFailed},
      {"a status of 65,536 groups", JoinManyGroups, PendingBefore::kThread, kWriteFailed + " +thread pending"},
      {"a status of 65,536 groups", JoinManyGroups, PendingBefore::kProcess, kWriteFailed + " +process pending"},
      // The thread's own set unread: the write's SIGPIPE is taken only where
      // none was pending before; a host's for the process gets a second one.
      {"no descriptor free", LeaveOneDescriptor, PendingBefore::kNone, kWriteFailed},
      {"no descriptor free", LeaveOneDescriptor, PendingBefore::kThread, kWriteFailed + " +thread pending"},
      {"no descriptor free", LeaveOneDescriptor, PendingBefore::kProcess,
       kWriteFailed + " +thread pending +process pending"},
  };
  std::string unprepared;
  for (const Case& c : cases) {
    const std::string answer = EvalNotingSigpipeInChild(connection, path, write, c.before, c.prepare);
    if (answer == "unprepared") {
      unprepared = c.setting;
      continue;
    }
    EXPECT_EQ(answer, c.expected) << "host " << SetupName(GetParam()) << ", " << c.setting
                                  << ", SIGPIPE pending before for " << Describe(c.before);
  }
  if (!unprepared.empty()) GTEST_SKIP() << "not permitted here: " << unprepared;
}

// A child process that runs body, with system calls only (the test process
// has threads), until the test asks it to stop; body is given the test of
// whether it was asked and gives the child's exit status.
class StoppableChild {
 public:
  explicit StoppableChild(const std::function<int(const std::function<bool()>&)>& body) {
    int stop[2];
    if (pipe(stop) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(stop[1]);
      _exit(body([&] {
        pollfd asked = {stop[0], POLLIN, 0};
        return poll(&asked, 1, 0) != 0;  // the test's end closed
      }));
    }
    close(stop[0]);
    stop_ = stop[1];
  }
  ~StoppableChild() { Stop(); }
  StoppableChild(const StoppableChild&) = delete;
  StoppableChild& operator=(const StoppableChild&) = delete;

  // Asks the child to stop and waits for it: its exit status, -1 when it
  // did not exit.
  int Stop() {
    if (stop_ >= 0) close(stop_);
    stop_ = -1;
    if (child_ > 0) waitpid(child_, &status_, 0);
    child_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t child_ = -1;
  int stop_ = -1;
  int status_ = -1;
};

// Guards the blocking retry of an open that a lease refused, which opened
// the path by name again: a path given to a FIFO with no reader in between
// held the call for good. One process holds a write lease on a regular file
// (any open breaks it) and gives it up whenever asked; another keeps
// exchanging the file's path with the FIFO's. For a few seconds, every call
// gives the file's answer or the answer of a file that cannot be opened or
// of the FIFO, and returns within the time limit of AnswerWithin.
TEST_P(BlobFifoTest, ALeaseWaitNeverBecomesAWaitForAFifo) {
  dir_.Write("leased", "new");
  const std::string file = dir_.File("leased"), fifo = dir_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A third name for the FIFO, which the exchanges leave alone, for the
  // time limit to open it by.
  ASSERT_EQ(link(fifo.c_str(), dir_.File("fifo-held").c_str()), 0);
  if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE) != 0) {
    GTEST_SKIP() << "the temporary directory's file system cannot exchange names";
  }
  // The regular file, under the FIFO's name now; the holder's descriptor.
  const int held = open(fifo.c_str(), O_RDONLY);
  if (held < 0 || fcntl(held, F_SETLEASE, F_WRLCK) != 0 || fcntl(held, F_SETLEASE, F_UNLCK) != 0) {
    if (held >= 0) close(held);
    GTEST_SKIP() << "the temporary directory's file system takes no leases";
  }
  StoppableChild holder([&](const std::function<bool()>& stopped) {
    sigset_t notice;
    sigemptyset(&notice);
    sigaddset(&notice, SIGIO);
    sigprocmask(SIG_BLOCK, &notice, nullptr);
    int asked = 0;
    while (!stopped()) {
      // Refused while a call holds the file open.
      if (fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
        const timespec moment = {0, 20 * 1000};
        nanosleep(&moment, nullptr);
        continue;
      }
      const timespec wait = {0, 10 * 1000 * 1000};
      if (sigtimedwait(&notice, nullptr, &wait) == SIGIO) ++asked;
      fcntl(held, F_SETLEASE, F_UNLCK);
    }
    return asked > 0 ? 0 : 1;
  });
  close(held);
  StoppableChild exchanger([&](const std::function<bool()>& stopped) {
    while (!stopped()) {
      if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE) != 0) return 1;
    }
    return 0;
  });
  const std::string leased = dir_.Sql("leased");
  struct Case {
    std::string expression;
    std::vector<std::string> answers;  // the file's first
  };
  const std::vector<Case> cases = {
      {"WriteBlobVYX(X'6E6577', " + leased + ")", {leased, kWriteNoPath}},
      {"WriteBlobPartVYX(X'', " + leased + ", 0)", {leased, kWriteNoPath}},
      {"ReadBlobVYX(NULL, " + leased + ")", {"X'6E6577'", "error: out of memory", kReadInvalidPath}},
      {"SizeBlobVYX(" + leased + ")", {"3", "-1", kSizeInvalidPath}},
      {"ReadBlobPartVYX(NULL, " + leased + ", 1, 2)", {"X'6577'", "error: out of memory", kReadInvalidPath}},
  };
  int fileAnswers = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  const std::string unexpected = AnswerWithin(
      [&]() -> std::string {
        for (size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
          const Case& c = cases[i % cases.size()];
          const std::string answer = connection.Eval(c.expression);
          if (answer == c.answers[0]) ++fileAnswers;
          if (std::find(c.answers.begin(), c.answers.end(), answer) == c.answers.end()) {
            return "SELECT " + c.expression + " gave " + answer;
          }
        }
        return "";
      },
      dir_.File("fifo-held"));
  EXPECT_EQ(unexpected, "") << "host " << SetupName(GetParam());
  EXPECT_GT(fileAnswers, 0) << "no call reached the file";
  EXPECT_EQ(exchanger.Stop(), 0) << "the names were not exchanged";
  EXPECT_EQ(holder.Stop(), 0) << "no open asked for the lease";
}

VYX_RUN_ON_ALL_HOSTS(BlobFifoTest);

}  // namespace
