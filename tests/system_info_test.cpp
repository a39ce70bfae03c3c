// UserNameVYX, ComputerNameVYX and VersionVYX on every host, compared with
// what the system reports. Host names and user ids that the test sets are
// set in a forked child, in a UTS namespace of its own.
#include <pwd.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "harness/test_host.h"

namespace {

const std::string kNameError = "error: [VYX] Failed to get computer name.";

std::string HostName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// The passwd name of uid, or "" when it has no entry.
std::string PasswdName(uid_t uid) {
  passwd entry;
  passwd* found = nullptr;
  char scratch[16384];
  if (getpwuid_r(uid, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr) return "";
  return entry.pw_name;
}

// Runs body in a forked child and returns the text it produced.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed: " + out;
}

// expression on every host and encoding, one "setup: result" line each.
std::string OnEveryHost(const std::string& expression) {
  std::string lines;
  for (const HostSetup& setup : AllHostSetups()) {
    TestConnection connection(setup);
    lines += SetupName(setup) + ": " + connection.Eval(expression) + "\n";
  }
  return lines;
}

std::string ExpectedOnEveryHost(const std::string& rendered) {
  std::string lines;
  for (const HostSetup& setup : AllHostSetups()) lines += SetupName(setup) + ": " + rendered + "\n";
  return lines;
}

// Sets the host name in a UTS namespace of the child's own, then evaluates
// ComputerNameVYX() on every host; "skip: ..." where that is not allowed.
std::string ComputerNameInChild(const std::string& hostName) {
  return InChild([&] {
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(hostName.data(), hostName.size()) != 0) {
      return "skip: cannot set a host name here (" + std::string(std::strerror(errno)) + ")";
    }
    return OnEveryHost("ComputerNameVYX()");
  });
}

class SystemInfoTest : public HostTest {};

TEST_P(SystemInfoTest, VersionIsTheVersionAndBuildDate) {
  // This test is built with the library, so its own __DATE__ is the same day.
  const std::string version = std::string("1.6, ") + __DATE__;
  ASSERT_EQ(version.size(), 16u);
  ExpectCases(connection, {
                              {"VersionVYX()", QuotedText(version)},
                              {"VersionVYX() = VersionVYX()", "1"},
                              {"length(VersionVYX())", "16"},
                          });
}

TEST_P(SystemInfoTest, NamesAreThoseTheSystemReports) {
  ExpectCases(connection, {
                              {"ComputerNameVYX()", QuotedText(HostName())},
                              {"ComputerNameVYX() = ComputerNameVYX()", "1"},
                              {"UserNameVYX()", QuotedText(PasswdName(geteuid()))},
                              {"typeof(UserNameVYX()) || typeof(ComputerNameVYX())", "'texttext'"},
                          });
}

VYX_RUN_ON_ALL_HOSTS(SystemInfoTest);

TEST(SystemInfo, VersionDateIsTheDescriptionDate) {
  const char* texts[4];
  for (ServerKind kind : {ServerKind::kCubeSql, ServerKind::kRsql}) {
    Exports(kind).info(&texts[0], &texts[1], &texts[2], &texts[3]);
    const std::string description = texts[3];
    const std::string date = description.substr(description.size() - 11);
    TestConnection connection({HostKind::kSqlite, Encoding::kUtf8});
    EXPECT_EQ(connection.Eval("VersionVYX()"), QuotedText(std::string(texts[1]) + ", " + date));
  }
}

TEST(SystemInfo, NonAsciiComputerNameComesBackIntact) {
  const std::string name = "h\xC3\xB6st-\xE2\x82\xAC-\xF0\x9F\x98\x80";  // höst-€-😀
  const std::string result = ComputerNameInChild(name);
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, ExpectedOnEveryHost("'" + name + "'"));
}

// Neither mark may be taken by the host for a byte-order mark.
TEST(SystemInfo, ComputerNameBeginningWithAMarkComesBackExactly) {
  for (const std::string name : {"\xEF\xBB\xBFhost", "\xEF\xBF\xBEhost"}) {  // U+FEFF, U+FFFE
    const std::string result = ComputerNameInChild(name);
    if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
    EXPECT_EQ(result, ExpectedOnEveryHost("'" + name + "'"));
  }
}

TEST(SystemInfo, HostNameThatIsNotUtf8IsAnError) {
  const std::string result = ComputerNameInChild("bad\xFF\xFEname");
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, ExpectedOnEveryHost(kNameError));
}

TEST(SystemInfo, UserWithoutPasswdEntryIsAnErrorWithTheComputerNameMessage) {
  const uid_t unknown = 2147480001;
  if (!PasswdName(unknown).empty()) GTEST_SKIP() << "uid " << unknown << " has a passwd entry here";
  const std::string result = InChild([&] {
    // Loaded and registered first: the effective user changes only for the call.
    std::vector<std::unique_ptr<TestConnection>> connections;
    for (const HostSetup& setup : AllHostSetups()) connections.push_back(std::make_unique<TestConnection>(setup));
    if (seteuid(unknown) != 0) return "skip: cannot change the effective user (" + std::string(std::strerror(errno)) + ")";
    std::string lines;
    for (auto& connection : connections) {
      lines += SetupName(connection->setup()) + ": " + connection->Eval("UserNameVYX()") + "\n";
    }
    return lines;
  });
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, ExpectedOnEveryHost(kNameError));
}

}  // namespace
