// A host process that uses the system's shared PCRE itself: loading the
// library and calling regexp must leave that PCRE as it was, since the
// library compiles with its own private copy.
#include <pcre.h>

#include <string>

#include "harness/small_stacks.h"
#include "harness/test_host.h"

namespace {

int HostStackGuard() { return 0; }

// The host's own compile, with the host's PCRE.
bool HostCompiles(const std::string& pattern) {
  const char* error = nullptr;
  int offset = 0;
  pcre* compiled = pcre_compile(pattern.c_str(), 0, &error, &offset, nullptr);
  if (compiled == nullptr) return false;
  pcre_free(compiled);
  return true;
}

std::string Nested(int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

TEST(RegexpHostPcreTest, TheHostsPcreHooksStayAsTheHostSetThem) {
  for (HostKind host : {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql}) {
    for (int (*hostGuard)(void) : {static_cast<int (*)(void)>(nullptr), &HostStackGuard}) {
      pcre_stack_guard = hostGuard;
      {
        TestConnection connection({host, Encoding::kUtf8});
        ExpectCases(connection, {{"regexp('(a)', 'a')", "1"}, {"regexp('(((a)))', 'xa')", "1"}});
        RunOnThreadWithStack(256 * 1024, [&connection] { ExpectCases(connection, {{"regexp('(a)', 'a')", "1"}}); });
      }
      EXPECT_EQ(pcre_stack_guard, hostGuard) << SetupName({host, Encoding::kUtf8});
    }
  }
  pcre_stack_guard = nullptr;
}

// Once failed: a guard installed in the host's PCRE refused the host's own
// 40 nested groups on a 64 KiB thread.
TEST(RegexpHostPcreTest, TheHostStillCompilesNestedGroupsOnASmallThread) {
  TestConnection connection({HostKind::kSqlite, Encoding::kUtf8});
  ExpectCases(connection, {{"regexp('(a)', 'a')", "1"}});
  RunOnThreadWithStack(64 * 1024, [] { EXPECT_TRUE(HostCompiles(Nested(40))); });
}

}  // namespace
