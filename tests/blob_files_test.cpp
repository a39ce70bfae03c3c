// ReadBlobVYX, ReadBlobPartVYX, WriteBlobVYX, WriteBlobPartVYX, SizeBlobVYX,
// DeleteBlobVYX and CreateDirectoryVYX on files, devices and directories, on
// every host and encoding (FIFOs have tests of their own).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "blob_files_fixture.h"

namespace {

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

// Devices are opened without waiting, as FIFOs are, and answer as files do.
TEST_P(BlobFilesTest, DevicesReadAndWrite) {
  ExpectCases(connection, {
                              {"ReadBlobVYX(NULL, '/dev/null')", "X''"},
                              {"ReadBlobPartVYX(NULL, '/dev/zero', 0, 4)", "X''"},
                              {"SizeBlobVYX('/dev/null')", "0"},
                              {"WriteBlobVYX(X'616263', '/dev/null')", "'/dev/null'"},
                              {"WriteBlobPartVYX(X'616263', '/dev/null', 0)", "'/dev/null'"},
                          });
}

// The calling process's controlling terminal as /proc/self/stat tells it
// (tty_nr, the terminal's device number): 0 for none, -1 when unread.
long ControllingTerminal() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The fields after the command name, which ends at the last ')'.
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, terminal = -1;
  fields >> state >> parent >> group >> session >> terminal;
  return terminal;
}

// Guards the opens that made a terminal the host's controlling terminal
// where the host led its session with none, as a service does: the host
// was then killed by SIGHUP when the terminal hung up. A child host leads a
// session of its own with SIGHUP's default action, and every file function
// opens the slave of a new pseudo-terminal; then the child closes the
// master, which hangs the terminal up. Linux gives a terminal to an open for
// reading only, so it is the reads that show the fault here.
TEST_P(BlobFilesTest, NoFileFunctionGivesTheHostAControllingTerminal) {
  const std::string terminal = dir_.Sql("terminal");  // a name for the slave, made by the child
  const std::vector<SqlCase> cases = {
      {"SizeBlobVYX(" + terminal + ")", "-1"},
      {"ReadBlobVYX(NULL, " + terminal + ")", "error: out of memory"},
      {"ReadBlobPartVYX(NULL, " + terminal + ", 0, 1)", "error: out of memory"},
      {"WriteBlobVYX(X'61', " + terminal + ")", terminal},
      {"WriteBlobPartVYX(X'62', " + terminal + ", 0)", terminal},
  };
  const std::string report = ReportOfChildHost([&](int report) {
    signal(SIGHUP, SIG_DFL);
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &hangup, nullptr);
    const int master = setsid() < 0 ? -1 : posix_openpt(O_RDWR | O_NOCTTY);
    char slave[64];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, slave, sizeof slave) != 0 ||
        symlink(slave, dir_.File("terminal").c_str()) != 0) {
      SendReport(report, "no pseudo-terminal");
      return;
    }
    SendReport(report, "before: terminal " + std::to_string(ControllingTerminal()) + "\n");
    for (const SqlCase& c : cases) {
      const std::string answer = connection.Eval(c.expression);
      SendReport(report, c.expression + ": " + answer + ", terminal " + std::to_string(ControllingTerminal()) + "\n");
    }
    close(master);
    SendReport(report, "hung up: terminal " + std::to_string(ControllingTerminal()) + "\n");
  });
  if (report == "no pseudo-terminal") GTEST_SKIP() << "no pseudo-terminal to be had here";
  std::string expected = "before: terminal 0\n";
  for (const SqlCase& c : cases) expected += c.expression + ": " + c.expected + ", terminal 0\n";
  expected += "hung up: terminal 0\n";
  EXPECT_EQ(report, expected) << "host " << SetupName(GetParam());
}

// The handlers of the child host below, each counting its runs.
std::atomic<int> sigpipeRuns{0};
std::atomic<int> fileSizeLimitRuns{0};

void CountSigpipe(int) { ++sigpipeRuns; }

// The kernel raises SIGXFSZ inside the write that meets the file size
// limit, so the SIGPIPE aimed here at the writing thread comes while the
// write is under way.
void AimSigpipeAtTheWriter(int) {
  ++fileSizeLimitRuns;
  pthread_kill(pthread_self(), SIGPIPE);
}

// Guards the write to a regular file that took a SIGPIPE the host aimed at
// the writing thread, as if the write had raised it, once a write had ended
// short; no write to a regular file raises SIGPIPE. A child host may make
// files of 64 KiB: the first write of a 1 MiB blob ends short at the limit,
// and the next fails, raising SIGXFSZ, whose handler aims a SIGPIPE at the
// thread. The host's SIGPIPE handler runs once, before the call returns.
TEST_P(BlobFilesTest, AWriteToAFileNeverTakesTheHostsSigpipe) {
  constexpr rlim_t kLimit = 65536;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"whole.bin", "WriteBlobVYX(zeroblob(1048576), " + dir_.Sql("whole.bin") + ")"},
      {"part.bin", "WriteBlobPartVYX(zeroblob(1048576), " + dir_.Sql("part.bin") + ", 0)"},
  };
  for (const auto& [file, expression] : cases) {
    const std::string report = ReportOfChildHost([&](int report) {
      const SignalAction limitAction(SIGXFSZ, AimSigpipeAtTheWriter);
      const SignalAction sigpipeAction(SIGPIPE, CountSigpipe, SA_RESTART);
      const sigset_t pipe = SigpipeOnly();
      pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
      rlimit size;
      if (getrlimit(RLIMIT_FSIZE, &size) != 0 || size.rlim_max < kLimit) {
        SendReport(report, "no file size limit of 64 KiB to be had");
        return;
      }
      size.rlim_cur = kLimit;
      setrlimit(RLIMIT_FSIZE, &size);
      const std::string answer = connection.Eval(expression);
      SendReport(report, answer + ", SIGXFSZ handled " + std::to_string(fileSizeLimitRuns) + ", SIGPIPE handled " +
                             std::to_string(sigpipeRuns));
    });
    const std::string where = "host " + SetupName(GetParam()) + ": SELECT " + expression;
    EXPECT_EQ(report, kWriteFailed + ", SIGXFSZ handled 1, SIGPIPE handled 1") << where;
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(dir_.File(file), error), kLimit) << where;
  }
}

// Another process's write lease on a file, as file servers take them. The
// holder gives it up a moment after the kernel tells it that an open waits.
class LeaseHolder {
 public:
  explicit LeaseHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    // Blocked before the fork, so that the child cannot miss the notice.
    sigset_t notice;
    sigemptyset(&notice);
    sigaddset(&notice, SIGIO);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &notice, &previous);
    child_ = fork();
    if (child_ == 0) {
      // Only system calls in the child of a process that may have threads.
      close(ready[0]);
      const int descriptor = open(path.c_str(), O_RDONLY);
      const char held = descriptor >= 0 && fcntl(descriptor, F_SETLEASE, F_WRLCK) == 0;
      if (write(ready[1], &held, 1) != 1 || !held) _exit(1);
      const timespec limit = {10, 0};
      if (sigtimedwait(&notice, nullptr, &limit) != SIGIO) _exit(2);
      const timespec moment = {0, 100 * 1000 * 1000};
      nanosleep(&moment, nullptr);
      _exit(fcntl(descriptor, F_SETLEASE, F_UNLCK) == 0 ? 0 : 3);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(ready[1]);
    char held = 0;
    held_ = child_ > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
  }
  ~LeaseHolder() { GaveUpWhenAsked(); }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  bool Held() const { return held_; }
  // Waits for the holder to end; true when an open asked it for the lease
  // and it gave the lease up.
  bool GaveUpWhenAsked() {
    if (child_ > 0) {
      waitpid(child_, &status_, 0);
      child_ = -1;
    }
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }

 private:
  pid_t child_ = -1;
  int status_ = -1;
  bool held_ = false;
};

// Guards the non-blocking open that refused a leased file at once, where a
// plain open waits for the holder to give the lease up.
TEST_P(BlobFilesTest, AnOpenWaitsForAnotherProcessToGiveUpItsLease) {
  dir_.Write("leased", "old content");  // longer than what replaces it, so that a write that does not cut it shows
  const std::string leased = dir_.Sql("leased");
  struct Case {
    std::string expression;
    std::string expected;
    std::string content;  // of the file afterwards
  };
  const std::vector<Case> cases = {
      {"WriteBlobVYX(X'6E6577', " + leased + ")", leased, "new"},
      {"ReadBlobVYX(NULL, " + leased + ")", "X'6E6577'", "new"},
      {"SizeBlobVYX(" + leased + ")", "3", "new"},
      {"WriteBlobPartVYX(X'21', " + leased + ", 0)", leased, "new!"},
      {"ReadBlobPartVYX(NULL, " + leased + ", 1, 2)", "X'6577'", "new!"},
  };
  for (const Case& c : cases) {
    LeaseHolder holder(dir_.File("leased"));
    if (!holder.Held()) GTEST_SKIP() << "the temporary directory's file system takes no leases";
    EXPECT_EQ(connection.Eval(c.expression), c.expected) << "host " << SetupName(GetParam()) << ": SELECT " << c.expression;
    EXPECT_TRUE(holder.GaveUpWhenAsked()) << "SELECT " << c.expression << " did not wait for the lease";
    EXPECT_EQ(dir_.Read("leased"), c.content);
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
