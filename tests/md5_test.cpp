// The MD5 routines against RFC 1321's test suite, and MD5VYX and
// AggregateMD5VYX on every host and encoding.
#include <cstring>
#include <string>
#include <vector>

#include "functions/md5.h"
#include "harness/test_host.h"

namespace {

// Digest of message fed in pieces of the given sizes (the rest in one call).
std::string Digest(const std::string& message, const std::vector<uint32_t>& pieces = {}) {
  // The pieces are fed in order and must add up to no more than the message length. Whatever
  // follows them goes in one last call, which is a zero-length update when the pieces cover the
  // whole message.
  MD5Context context;
  MD5Init(&context);
  size_t at = 0;
  for (uint32_t piece : pieces) {
    // Each piece starts where the previous one ended, so a zero-size piece makes a zero-length
    // update in mid-stream.
    MD5Update(&context, message.data() + at, piece);
    at += piece;
  }
  MD5Update(&context, message.data() + at, static_cast<uint32_t>(message.size() - at));
  uint8_t digest[16];
  MD5Final(digest, &context);
  // The digest is rendered as 32 uppercase hex digits, the form every expected value below uses.
  return HexText(digest, 16);
}

// The seven messages and digests of the RFC suite, each fed in one call.
TEST(MD5Routines, RFC1321TestSuite) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  // On failure the message is printed in quotes, so the empty message is still visible.
  for (const auto& c : cases) EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

// Each message is a run of 'a' of the given length. A 55-byte message plus the marker byte and the
// 8 length bytes is exactly 64, one block; at 56 the same sum is 65, which spills into a second
// block.
TEST(MD5Routines, LengthsAroundTheBlockEdge) {
  // 55: marker and length share the last block; 56-63: two final blocks;
  // 64: the block is transformed in MD5Update, the padding alone in MD5Final.
  const struct {
    size_t length;
    const char* digest;
  } cases[] = {
      {55, "EF1772B6DFF9A122358552954AD0DF65"}, {56, "3B0C8AC703F828B04C6C197006D17218"},
      {63, "B06521F39153D618550606BE297466D5"}, {64, "014842D480B571495A4A0363793F7367"},
      {65, "C743A45E0D2E6A95CB859ADAE0248435"},
  };
  for (const auto& c : cases) EXPECT_EQ(Digest(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
}

// 133 bytes are two full 64-byte blocks and 5 more, so the splits cross both block edges.
TEST(MD5Routines, AnySplitGivesTheSameDigest) {
  std::string message;
  for (int i = 0; i < 133; ++i) message += static_cast<char>(i * 7 + 3);
  const std::string whole = Digest(message);
  // Pieces of 1, 63, 64 and 5 add up to 133, so the last call has no bytes. The next split adds up
  // to 128 and leaves 5 for the last call.
  EXPECT_EQ(Digest(message, {1, 63, 64, 5}), whole);
  EXPECT_EQ(Digest(message, {0, 10, 0, 0, 54, 0, 1, 63}), whole);
  EXPECT_EQ(Digest(message, {63, 1, 62, 2, 5}), whole);
  // A final split of 133 one-byte calls.
  std::vector<uint32_t> bytes(message.size(), 1);
  EXPECT_EQ(Digest(message, bytes), whole);
}

// A zero-length update must not read its buffer, even when it is null, and must leave the digest
// that of the empty message.
TEST(MD5Routines, EmptyMessageWithZeroLengthCallsAndNullBuffer) {
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, nullptr, 0);
  MD5Update(&context, "x", 0);
  uint8_t digest[16];
  MD5Final(digest, &context);
  EXPECT_EQ(HexText(digest, 16), "D41D8CD98F00B204E9800998ECF8427E");
}

// The context is filled with 0xA5 before MD5Init, so its padding bytes start nonzero. The memcmp
// against a value-initialized context then passes only if MD5Final cleared every byte of the
// object.
TEST(MD5Routines, FinalZeroesTheContextWithOrWithoutDigest) {
  const MD5Context zero{};
  for (bool withDigest : {true, false}) {
    MD5Context context;
    std::memset(&context, 0xA5, sizeof context);
    MD5Init(&context);
    MD5Update(&context, "abcdef", 6);
    uint8_t digest[16];
    // Prefilled with 0x5A so that a digest buffer MD5Final never touched can be recognized
    // afterwards.
    std::memset(digest, 0x5A, sizeof digest);
    MD5Final(withDigest ? digest : nullptr, &context);
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0) << withDigest;
    // Without a digest pointer the caller's buffer is left alone.
    EXPECT_EQ(HexText(digest, 16), withDigest ? "E80B5017098950FC58AAD83C8C14978E" : "5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A");
  }
}

// Adds nothing to HostTest; the cases use its connection.
class MD5Test : public HostTest {};

// Text and a blob of the same bytes give one digest, and the text '1' gives the plain MD5 of its
// single byte. The integer 1 and the real 1.0 each give another digest, so numbers are not hashed
// through their text. 0 and 0.0 agree, but -0.0 differs. A zero byte inside a value is hashed too,
// and the result is text even for NULL.
TEST_P(MD5Test, ScalarTakesEachValueByItsStoredType) {
  // The MD5 of no bytes, as in the RFC suite.
  const std::string empty = "'D41D8CD98F00B204E9800998ECF8427E'";
  ExpectCases(connection, {
                              {"MD5VYX('abc')", "'900150983CD24FB0D6963F7D28E17F72'"},
                              {"MD5VYX(X'616263')", "'900150983CD24FB0D6963F7D28E17F72'"},
                              {"MD5VYX(NULL)", empty},
                              {"MD5VYX('')", empty},
                              {"MD5VYX(X'')", empty},
                              {"MD5VYX(zeroblob(0))", empty},
                              {"MD5VYX(1)", "'33CDECCCCEBE80329F1FDBEE7F5874CB'"},
                              {"MD5VYX(1.0)", "'E02E0D84C1F7B647C18AB9646D57EC89'"},
                              {"MD5VYX('1')", "'C4CA4238A0B923820DCC509A6F75849B'"},
                              {"MD5VYX(0)", "'7DEA362B3FAC8E00956A4952A3D4F474'"},
                              {"MD5VYX(0.0)", "'7DEA362B3FAC8E00956A4952A3D4F474'"},
                              {"MD5VYX(-0.0)", "'B64CE5221A4762A03029D9F9832125D2'"},
                              {"MD5VYX('é')", "'66DDCD97CFDEABB2F6FB8A999B4BC76F'"},  // UTF-8 C3 A9 either way
                              {"MD5VYX('a' || char(0) || 'b') = MD5VYX(X'610062')", "1"},
                              {"typeof(MD5VYX(NULL))", "'text'"},
                          });
}

// Rows with NULL add no bytes, and the other values are hashed joined in the order they arrive.
// Group 1 gives the digest of "abc", while group 2 delivers "bc" then "a" and gives another. With
// no rows at all the result is still the empty digest, not NULL.
TEST_P(MD5Test, AggregateJoinsRowsInDeliveryOrder) {
  // Exec returns the empty string when the statements succeed.
  ASSERT_EQ(connection.Exec("CREATE TABLE t(g, k, v);"
                            "INSERT INTO t VALUES (1, 1, 'a'), (1, 2, NULL), (1, 3, 'bc'),"
                            " (2, 1, 'bc'), (2, 2, 'a'), (3, 1, NULL), (3, 2, NULL), (4, 1, 1), (4, 2, 2),"
                            " (5, 1, X'00FF');"),
            "");
  // The inner ORDER BY k fixes the order in which rows reach the aggregate.
  auto group = [](int g) {
    return "(SELECT AggregateMD5VYX(v) FROM (SELECT v FROM t WHERE g = " + std::to_string(g) + " ORDER BY k))";
  };
  const std::string empty = "'D41D8CD98F00B204E9800998ECF8427E'";
  // The last case runs one aggregate per g over rows ordered by g and k, then joins the first four
  // digits of each digest: groups 1 to 5 in order, with group 3 giving the empty digest's D41D.
  ExpectCases(connection, {
                              {group(1), "'900150983CD24FB0D6963F7D28E17F72'"},
                              {group(2), "'B64EAB8CE39E013604E243089C687E4F'"},
                              {group(3), empty},  // NULL rows only
                              {group(4), "'CA57733A518406F3197F92EC197B0A0A'"},
                              {group(5) + " = MD5VYX(X'00FF')", "1"},  // one row: the scalar's text
                              {"(SELECT AggregateMD5VYX(v) FROM t WHERE 0)", empty},  // no rows
                              {"(SELECT group_concat(substr(c, 1, 4)) FROM (SELECT AggregateMD5VYX(v) AS c FROM "
                               "(SELECT * FROM t ORDER BY g, k) GROUP BY g))",
                               "'9001,B64E,D41D,CA57,D07D'"},
                          });
}

// Instantiates the MD5Test cases for every host setup.
VYX_RUN_ON_ALL_HOSTS(MD5Test);

}  // namespace
