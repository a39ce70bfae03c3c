// ReadBlobVYX, ReadBlobPartVYX, WriteBlobVYX, WriteBlobPartVYX, SizeBlobVYX,
// DeleteBlobVYX and CreateDirectoryVYX on every host and encoding, each test
// in a fresh temporary directory, with the open descriptors counted around it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/test_host.h"

namespace {

// Entries of /proc/self/fd (the directory's own descriptor included, which
// is the same on every count).
int OpenDescriptorCount() {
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

const std::string kReadNoPath = "error: [VYX] No path or blob passed to ReadBlobVYX.";
const std::string kReadInvalidPath = "error: [VYX] Invalid path passed to ReadBlobVYX.";
const std::string kWriteNoPath = "error: [VYX] No path or blob passed to WriteBlobVYX.";
const std::string kWriteFailed = "error: [VYX] Failed to write blob in WriteBlobVYX.";
const std::string kSizeNoPath = "error: [VYX] No path or blob passed to SizeBlobVYX.";
const std::string kSizeInvalidPath = "error: [VYX] Invalid path passed to SizeBlobVYX.";

TEST_P(BlobFilesTest, ReadBlobReadsTheBlobOrTheWholeFile) {
  ExpectCases(connection, {
                              {"ReadBlobVYX(X'0102', " + dir_.Sql("missing.bin") + ")", "X'0102'"},
                              // Guards the empty blob argument that once came back NULL.
                              {"ReadBlobVYX(X'', NULL)", "X''"},
                              {"ReadBlobVYX(NULL, " + dir_.Sql("f6") + ")", "X'616263646566'"},
                              {"ReadBlobVYX(NULL, " + dir_.Sql("empty") + ")", "X''"},
                              // The path ends at its first NUL.
                              {"ReadBlobVYX(NULL, " + dir_.Sql("f6") + " || char(0) || 'x')", "X'616263646566'"},
                              {"ReadBlobVYX(NULL, " + dir_.Sql("missing.bin") + ")", kReadInvalidPath},
                              {"ReadBlobVYX(NULL, '')", kReadInvalidPath},
                              {"ReadBlobVYX('abc', NULL)", kReadNoPath},
                              {"ReadBlobVYX(NULL, 42)", kReadNoPath},
                              {"ReadBlobVYX(NULL, X'00')", kReadNoPath},
                          });
}

TEST_P(BlobFilesTest, ReadBlobPartCutsTheBlobOrTheFile) {
  const std::string f6 = dir_.Sql("f6");
  ExpectCases(connection, {
                              {"ReadBlobPartVYX(X'00112233', NULL, 1, 2)", "X'1122'"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 3, 10)", "X'33'"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 4, 1)", "X''"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 9, 10)", "X''"},
                              {"ReadBlobPartVYX(X'', NULL, 0, 5)", "X''"},
                              {"ReadBlobPartVYX(X'00112233', NULL, -5, 2)", "X'0011'"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 1.9, 2)", "X'0011'"},
                              {"ReadBlobPartVYX(X'00112233', NULL, '1', 2)", "X'0011'"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 1, 2.0)", "X''"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 1, NULL)", "X''"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 9223372036854775807, 9223372036854775807)", "X''"},
                              {"ReadBlobPartVYX(X'00112233', NULL, 2, 9223372036854775807)", "X'2233'"},
                              {"ReadBlobPartVYX(NULL, NULL, 0, 0)", "X''"},
                              {"ReadBlobPartVYX(NULL, NULL, 0, 1)", kReadNoPath},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", 2, 3)", "X'636465'"},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", 4, 100)", "X'6566'"},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", -1, 2)", "X'6162'"},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", 6, 1)", "X''"},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", 50, 100)", "X''"},
                              {"ReadBlobPartVYX(NULL, " + f6 + ", 9223372036854775807, 1)", "X''"},
                              {"ReadBlobPartVYX(NULL, " + dir_.Sql("empty") + ", 0, 5)", "X''"},
                              {"ReadBlobPartVYX(NULL, " + dir_.Sql("missing.bin") + ", 0, 5)", kReadInvalidPath},
                              {"ReadBlobPartVYX(NULL, 7, 0, 5)", kReadNoPath},
                          });
}

TEST_P(BlobFilesTest, ReadBuffersGoToTheHost) {
  if (GetParam().host == HostKind::kSqlite) GTEST_SKIP() << "the counted allocator is the servers'";
  const AllocationCounts& counts = *PrimaryTable(connection.server()->kind()).counts;
  const long mallocs = counts.mallocs, frees = counts.frees;
  ExpectCases(connection, {
                              {"ReadBlobVYX(NULL, " + dir_.Sql("f6") + ")", "X'616263646566'"},
                              {"ReadBlobPartVYX(NULL, " + dir_.Sql("f6") + ", 1, 1)", "X'62'"},
                          });
  EXPECT_EQ(counts.mallocs - mallocs, 2);
  EXPECT_EQ(counts.frees - frees, 2);
}

TEST_P(BlobFilesTest, WriteBlobReplacesAndWriteBlobPartAppends) {
  const std::string out = dir_.Sql("out.bin");
  dir_.Write("out.bin", "previous content");
  EXPECT_EQ(connection.Eval("WriteBlobVYX(X'616263', " + out + ")"), out);
  EXPECT_EQ(dir_.Read("out.bin"), "abc");
  EXPECT_EQ(connection.Eval("WriteBlobPartVYX(X'6465', " + out + ", 0)"), out);
  EXPECT_EQ(dir_.Read("out.bin"), "abcde");
  // The offset changes nothing: appending writes at the end.
  EXPECT_EQ(connection.Eval("WriteBlobPartVYX(X'00', " + out + ", 1)"), out);
  EXPECT_EQ(dir_.Read("out.bin"), std::string("abcde\0", 6));

  EXPECT_EQ(connection.Eval("WriteBlobPartVYX(X'6465', " + dir_.Sql("new.bin") + ", 100)"), dir_.Sql("new.bin"));
  EXPECT_EQ(dir_.Read("new.bin"), "de");

  EXPECT_EQ(connection.Eval("WriteBlobVYX(X'', " + out + ")"), out);
  EXPECT_TRUE(dir_.Exists("out.bin"));
  EXPECT_EQ(dir_.Read("out.bin"), "");
}

TEST_P(BlobFilesTest, RefusedWritesLeaveTheFileAlone) {
  const std::string out = dir_.Sql("out.bin");
  dir_.Write("out.bin", "keep");
  ExpectCases(connection, {
                              {"WriteBlobVYX('abc', " + out + ")", kWriteNoPath},
                              {"WriteBlobVYX(NULL, " + out + ")", kWriteNoPath},
                              {"WriteBlobVYX(X'01', NULL)", kWriteNoPath},
                              {"WriteBlobVYX(X'01', X'41')", kWriteNoPath},
                              {"WriteBlobPartVYX('abc', " + out + ", 0)", kWriteNoPath},
                              {"WriteBlobPartVYX(X'6465', " + out + ", '0')", kWriteNoPath},
                              {"WriteBlobPartVYX(X'6465', " + out + ", 0.0)", kWriteNoPath},
                              {"WriteBlobPartVYX(X'6465', " + out + ", NULL)", kWriteNoPath},
                              {"WriteBlobVYX(X'01', " + dir_.Sql("no-dir/x.bin") + ")", kWriteNoPath},
                              {"WriteBlobVYX(X'01', '')", kWriteNoPath},
                              {"WriteBlobPartVYX(X'01', " + dir_.Sql("no-dir/x.bin") + ", 0)", kWriteNoPath},
                          });
  EXPECT_EQ(dir_.Read("out.bin"), "keep");
  EXPECT_FALSE(dir_.Exists("no-dir"));
}

// Guards writes that fail at write or close time: they once answered the
// path as if the bytes had been stored. /dev/full refuses every write.
TEST_P(BlobFilesTest, FailedWritesAreErrors) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  ExpectCases(connection, {
                              {"WriteBlobVYX(X'616263', '/dev/full')", kWriteFailed},
                              {"WriteBlobPartVYX(X'616263', '/dev/full', 0)", kWriteFailed},
                              {"WriteBlobVYX(zeroblob(100000), '/dev/full')", kWriteFailed},
                          });
}

// Devices are opened as FIFOs are, without waiting, and answer as files do.
TEST_P(BlobFilesTest, DevicesReadAndWrite) {
  ExpectCases(connection, {
                              {"ReadBlobVYX(NULL, '/dev/null')", "X''"},
                              {"ReadBlobPartVYX(NULL, '/dev/zero', 0, 4)", "X''"},
                              {"SizeBlobVYX('/dev/null')", "0"},
                              {"WriteBlobVYX(X'616263', '/dev/null')", "'/dev/null'"},
                              {"WriteBlobPartVYX(X'616263', '/dev/null', 0)", "'/dev/null'"},
                          });
}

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
TEST_P(BlobFilesTest, AFifoNeverBlocks) {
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
// before each read of bytes that have come. The reader also leaves after 10
// seconds without a byte, so a writer that never comes or never closes
// cannot hang the test.
class FifoReader {
 public:
  FifoReader(const std::string& path, size_t keep, std::function<void()> beforeRead = nullptr)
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
      if (beforeRead_) beforeRead_();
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
  const std::function<void()> beforeRead_;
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
TEST_P(BlobFilesTest, AFifoReaderReceivesTheWholeBlob) {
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

// Gives a signal the handler, with no flags (SA_RESTART among them), for the
// object's life.
class SignalAction {
 public:
  SignalAction(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action = {};
    action.sa_handler = handler;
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

bool SameSignals(const sigset_t& a, const sigset_t& b) {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&a, signal) != sigismember(&b, signal)) return false;
  }
  return true;
}

// Evaluates on the calling thread and appends what the call left of SIGPIPE
// there: " +pending" when one is pending, " +mask changed" when the thread's
// signal mask differs from before the call. With pendingBefore the thread
// first blocks SIGPIPE and raises one, as a host may have. The thread leaves
// with no SIGPIPE pending and its own mask back.
std::string EvalNotingSigpipe(TestConnection& connection, const std::string& expression, bool pendingBefore) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t original;
  pthread_sigmask(SIG_SETMASK, nullptr, &original);
  if (pendingBefore) {
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    pthread_kill(pthread_self(), SIGPIPE);
  }
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  std::string answer = connection.Eval(expression);
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  if (!SameSignals(before, after)) answer += " +mask changed";
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);  // a pending one is then taken here, not delivered
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGPIPE) == 1) {
    answer += " +pending";
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &original, nullptr);
  return answer;
}

// A reader that leaves mid-write ends the write with EPIPE, whose SIGPIPE
// would end a host that keeps the default action. A SIGPIPE the host had
// pending before the call is its own and stays.
TEST_P(BlobFilesTest, AFifoReaderLeavingFailsTheWriteWithoutSigpipe) {
  const SignalAction action(SIGPIPE, SIG_DFL);  // the action that ends the process
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  StoreRandomBlob(connection, 1000000);
  const std::string writeWhole = "WriteBlobVYX(b, " + fifo + ") FROM t";
  const std::string writePart = "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t";
  struct Case {
    std::string expression;
    bool pendingBefore;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {writeWhole, false, kWriteFailed},
      {writePart, false, kWriteFailed},
      {writeWhole, true, kWriteFailed + " +pending"},
      {writePart, true, kWriteFailed + " +pending"},
  };
  for (const Case& c : cases) {
    FifoReader reader(path, 10);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(AnswerWithin([&] { return EvalNotingSigpipe(connection, c.expression, c.pendingBefore); }, path),
              c.expected)
        << "host " << SetupName(GetParam()) << (c.pendingBefore ? ", SIGPIPE pending before" : "")
        << ": SELECT " << c.expression;
    EXPECT_EQ(reader.Finish().size(), 10u);
  }
}

void DoNothing(int) {}

// A host's handler installed without SA_RESTART makes a write that waits
// for the reader fail with EINTR; the write goes on and delivers every byte.
// The reader interrupts the writing thread twice before each read, while the
// pipe is full: once a write that has stored part of the blob returns, the
// next one has stored nothing when the second signal comes.
TEST_P(BlobFilesTest, AHostSignalDoesNotCutAFifoWriteShort) {
  const SignalAction action(SIGUSR1, DoNothing);
  const std::string path = dir_.File("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string fifo = dir_.Sql("fifo");
  const std::string blob = StoreRandomBlob(connection, 1000000);
  for (const std::string& expression :
       {"WriteBlobVYX(b, " + fifo + ") FROM t", "WriteBlobPartVYX(b, " + fifo + ", 0) FROM t"}) {
    std::promise<pthread_t> writing;
    const std::shared_future<pthread_t> writer = writing.get_future().share();
    FifoReader reader(path, SIZE_MAX, [&] {
      for (int i = 0; i < 2; ++i) {
        pthread_kill(writer.get(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ASSERT_TRUE(reader.IsOpen());
    const std::string where = "host " + SetupName(GetParam()) + ": SELECT " + expression;
    // The writing thread outlives the reader, which signals it.
    EXPECT_EQ(AnswerWithin(
                  [&] {
                    writing.set_value(pthread_self());
                    const std::string answer = connection.Eval(expression);
                    reader.Finish();
                    return answer;
                  },
                  path),
              fifo)
        << where;
    const std::string& received = reader.Finish();
    EXPECT_EQ(received.size(), blob.size()) << where;
    EXPECT_TRUE(received == blob) << where << ": the bytes differ";
  }
}

TEST_P(BlobFilesTest, SizeBlobMeasuresTheBlobOrTheFile) {
  ExpectCases(connection, {
                              {"SizeBlobVYX(X'00112233')", "4"},
                              {"SizeBlobVYX(X'')", "0"},
                              {"SizeBlobVYX(" + dir_.Sql("f6") + ")", "6"},
                              {"SizeBlobVYX(" + dir_.Sql("empty") + ")", "0"},
                              {"SizeBlobVYX(" + dir_.Sql("missing.bin") + ")", kSizeInvalidPath},
                              {"SizeBlobVYX('')", kSizeInvalidPath},
                              {"SizeBlobVYX(NULL)", kSizeNoPath},
                              {"SizeBlobVYX(12)", kSizeNoPath},
                          });
}

TEST_P(BlobFilesTest, ADirectoryIsNoFileToRead) {
  const std::string directory = dir_.Sql("");
  ExpectCases(connection, {
                              {"ReadBlobVYX(NULL, " + directory + ")", kReadInvalidPath},
                              {"ReadBlobPartVYX(NULL, " + directory + ", 0, 5)", kReadInvalidPath},
                              {"SizeBlobVYX(" + directory + ")", kSizeInvalidPath},
                              {"WriteBlobVYX(X'01', " + directory + ")", kWriteNoPath},
                              {"DeleteBlobVYX(" + directory + ")", "'Failed'"},
                          });
}

TEST_P(BlobFilesTest, DeleteBlobRemovesFiles) {
  dir_.Write("out.bin", "x");
  ExpectCases(connection, {
                              {"DeleteBlobVYX(" + dir_.Sql("out.bin") + ")", "'OK'"},
                              {"DeleteBlobVYX(" + dir_.Sql("out.bin") + ")", "'Failed'"},
                              {"DeleteBlobVYX('')", "'Failed'"},
                              {"DeleteBlobVYX(NULL)", "error: [VYX] No path passed to DeleteBlobVYX."},
                              {"DeleteBlobVYX(X'00')", "error: [VYX] No path passed to DeleteBlobVYX."},
                          });
  EXPECT_FALSE(dir_.Exists("out.bin"));
}

TEST_P(BlobFilesTest, CreateDirectoryMakesOneLevel) {
  const std::string error = "error: [VYX] No path passed to CreateDirectoryVYX.";
  ExpectCases(connection, {
                              {"CreateDirectoryVYX(" + dir_.Sql("d1") + ")", "'OK'"},
                              {"CreateDirectoryVYX(" + dir_.Sql("d1") + ")", "'Failed'"},
                              {"CreateDirectoryVYX(" + dir_.Sql("d2/d3") + ")", "'Failed'"},
                              {"CreateDirectoryVYX(" + dir_.Sql("f6") + ")", "'Failed'"},
                              {"CreateDirectoryVYX('')", "'Failed'"},
                              {"CreateDirectoryVYX(NULL)", error},
                              {"CreateDirectoryVYX(5)", error},
                              {"CreateDirectoryVYX(X'41')", error},
                          });
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("d1")));
  EXPECT_FALSE(dir_.Exists("d2"));
}

TEST_P(BlobFilesTest, NonAsciiNamesReachTheFileSystemAsUtf8) {
  // CreateDirectoryVYX reads UTF-16 and converts; the file functions pass
  // the UTF-8 bytes through.
  EXPECT_EQ(connection.Eval("CreateDirectoryVYX(" + dir_.Sql("dé€😀") + ")"), "'OK'");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("dé€😀")));
  EXPECT_EQ(connection.Eval("WriteBlobVYX(X'61', " + dir_.Sql("dé€😀/ü.bin") + ")"), dir_.Sql("dé€😀/ü.bin"));
  EXPECT_EQ(dir_.Read("dé€😀/ü.bin"), "a");
  ExpectCases(connection, {
                              {"ReadBlobVYX(NULL, " + dir_.Sql("dé€😀/ü.bin") + ")", "X'61'"},
                              {"SizeBlobVYX(" + dir_.Sql("dé€😀/ü.bin") + ")", "1"},
                              {"DeleteBlobVYX(" + dir_.Sql("dé€😀/ü.bin") + ")", "'OK'"},
                          });
}

// A sparse file of 3 GiB: no real disk use. Its size is past what a 32-bit
// position can tell, and past what one blob result can hold.
TEST_P(BlobFilesTest, PartsOfFilesPastTwoGibibytesRead) {
  constexpr off_t kSize = 3LL << 30;
  constexpr off_t kMarker = (2LL << 30) + 10;
  const int fd = open(dir_.File("big").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  const bool made = ftruncate(fd, kSize) == 0 && pwrite(fd, "wxyz", 4, kMarker) == 4;
  close(fd);
  ASSERT_TRUE(made);
  const std::string big = dir_.Sql("big");
  ExpectCases(connection, {
                              {"SizeBlobVYX(" + big + ")", "3221225472"},
                              {"ReadBlobPartVYX(NULL, " + big + ", 2147483656, 8)", "X'00007778797A0000'"},
                              {"ReadBlobPartVYX(NULL, " + big + ", 3221225470, 100)", "X'0000'"},
                              {"ReadBlobPartVYX(NULL, " + big + ", 3221225472, 100)", "X''"},
                              {"ReadBlobPartVYX(NULL, " + big + ", 0, 2)", "X'0000'"},
                              // Neither can be one blob: refused before any allocation.
                              {"ReadBlobPartVYX(NULL, " + big + ", 0, 3221225472)", "error: out of memory"},
                              {"ReadBlobVYX(NULL, " + big + ")", "error: out of memory"},
                          });
}

VYX_RUN_ON_ALL_HOSTS(BlobFilesTest);

// Under SQLite the file functions work from top-level SQL only: a view or
// trigger in a database someone else made cannot reach the user's files.
TEST(BlobFilesSqlite, SchemaObjectsCannotCallTheFileFunctions) {
  TemporaryDirectory dir;
  TestConnection connection({HostKind::kSqlite, Encoding::kUtf8});
  const std::string out = dir.Sql("out.bin");
  EXPECT_EQ(connection.Exec("CREATE VIEW v AS SELECT WriteBlobVYX(X'01', " + out + ")"), "");
  EXPECT_EQ(connection.Eval("* FROM v"), "error: unsafe use of WriteBlobVYX()");
  EXPECT_FALSE(dir.Exists("out.bin"));
  EXPECT_EQ(connection.Exec("CREATE TABLE t(x); CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT DeleteBlobVYX(" +
                            out + "); END"),
            "");
  dir.Write("out.bin", "keep");
  EXPECT_EQ(connection.Exec("INSERT INTO t VALUES (1)"), "unsafe use of DeleteBlobVYX()");
  EXPECT_EQ(dir.Read("out.bin"), "keep");
  EXPECT_EQ(connection.Eval("WriteBlobVYX(X'01', " + out + ")"), out);
  EXPECT_EQ(dir.Read("out.bin"), "\x01");
}

}  // namespace
