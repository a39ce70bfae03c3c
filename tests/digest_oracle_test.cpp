// CRC-32 and MD5 checked against independent implementations (zlib's crc32,
// OpenSSL's MD5) over random inputs of random lengths: the cores directly, and
// the SQL functions, scalar and aggregate, on every host and encoding.
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "functions/crc32.h"
#include "functions/md5.h"
#include "harness/test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// zlib's crc32 started from 0, the same start state the core takes for a fresh digest.
uint32_t ZlibCRC32(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// One-shot MD5 from OpenSSL, rendered by the same HexText the core's digest is rendered with, so
// the two texts compare directly.
std::string OpenSslMD5(const Bytes& bytes) {
  unsigned char digest[16];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  return HexText(digest, size);
}

// The length is drawn from 0 to maxLength inclusive, so empty inputs occur; each byte is the low 8
// bits of one draw.
Bytes RandomBytes(std::mt19937& random, size_t maxLength) {
  Bytes bytes(std::uniform_int_distribution<size_t>(0, maxLength)(random));
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// The fixed seed makes every run see the same 500 inputs; the cut can fall at 0 or at the end, so
// an empty first or second piece is also tried.
TEST(DigestCores, AgreeWithZlibAndOpenSslInAnySplit) {
  std::mt19937 random(1321);
  for (int round = 0; round < 500; ++round) {
    const Bytes bytes = RandomBytes(random, 3000);
    const size_t cut = std::uniform_int_distribution<size_t>(0, bytes.size())(random);
    const auto rest = static_cast<int32_t>(bytes.size() - cut);
    // The CRC of the first piece is the start state for the rest; the joined result must equal
    // zlib over the whole input.
    EXPECT_EQ(CRC32Update(bytes.data() + cut, rest, CRC32Update(bytes.data(), static_cast<int32_t>(cut), 0)),
              ZlibCRC32(bytes))
        << bytes.size() << " bytes cut at " << cut;

    // Splits MD5 at the same cut: two updates then one final must match OpenSSL's digest of the
    // whole.
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, bytes.data(), static_cast<uint32_t>(cut));
    MD5Update(&context, bytes.data() + cut, static_cast<uint32_t>(rest));
    uint8_t digest[16];
    MD5Final(digest, &context);
    EXPECT_EQ(HexText(digest, 16), OpenSslMD5(bytes)) << bytes.size() << " bytes cut at " << cut;
  }
}

TEST(MD5Routines, BitCountCarriesIntoTheHighWord) {
  // 2^29 bytes are 2^32 bits: the low word wraps to 0 and the high word is 1.
  static uint8_t chunk[1 << 20];
  // The static 1 MiB chunk stays off the stack; its fill pattern just keeps the data from being
  // all one byte.
  for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<uint8_t>(i * 31);
  MD5Context context;
  MD5Init(&context);
  // 512 × 2^20 bytes = 2^29 bytes = 2^32 bits: bits[0] wraps to 0 and bits[1] takes the carry; 3
  // more bytes then add 24 bits to the low word.
  for (int i = 0; i < 512; ++i) MD5Update(&context, chunk, sizeof chunk);
  EXPECT_EQ(context.bits[0], 0u);
  EXPECT_EQ(context.bits[1], 1u);
  MD5Update(&context, chunk, 3);
  EXPECT_EQ(context.bits[0], 24u);
  EXPECT_EQ(context.bits[1], 1u);

  // The length block then carries the high word: compare the whole digest.
  uint8_t digest[16];
  MD5Final(digest, &context);
  EVP_MD_CTX* reference = EVP_MD_CTX_new();
  EVP_DigestInit_ex(reference, EVP_md5(), nullptr);
  for (int i = 0; i < 512; ++i) EVP_DigestUpdate(reference, chunk, sizeof chunk);
  EVP_DigestUpdate(reference, chunk, 3);
  unsigned char expected[16];
  EVP_DigestFinal_ex(reference, expected, nullptr);
  EVP_MD_CTX_free(reference);
  EXPECT_EQ(HexText(digest, 16), HexText(expected, 16));
}

// One row of a random group: its SQL value, bound to the insert, and the
// bytes the digest functions take from it.
struct Row {
  // The kind decides which field holds the value: bytes for blob and text, integer or real
  // otherwise, none for NULL.
  enum { kBlob, kText, kInteger, kReal, kNull } kind;
  Bytes bytes;  // blob and text
  long long integer = 0;
  double real = 0;
};

Row RandomRow(std::mt19937& random) {
  // The kind is drawn uniformly among the five.
  Row row{static_cast<decltype(Row::kind)>(random() % 5), {}, 0, 0};
  if (row.kind == Row::kBlob) row.bytes = RandomBytes(random, 200);
  if (row.kind == Row::kText) {
    // Pieces of 1 to 4 UTF-8 bytes, so the text mixes multi-byte characters; zero pieces give
    // empty text.
    static const char* const kPieces[] = {"a", "Z", "0", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (size_t n = random() % 40; n > 0; --n) {
      const char* piece = kPieces[random() % std::size(kPieces)];
      row.bytes.insert(row.bytes.end(), piece, piece + std::strlen(piece));
    }
  }
  // Two 32-bit draws fill all 64 bits, so negative and large integers come up.
  if (row.kind == Row::kInteger) row.integer = static_cast<long long>((uint64_t{random()} << 32) | random());
  if (row.kind == Row::kReal) row.real = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
  return row;
}

// The bytes the digest functions take from a row: integer and real as their 8 raw bytes on a
// little-endian host, NULL as nothing, blob and text as stored, text in UTF-8 whatever the
// database encoding.
Bytes DigestBytes(const Row& row) {
  Bytes bytes(8);
  switch (row.kind) {
    case Row::kInteger:
      std::memcpy(bytes.data(), &row.integer, 8);  // little-endian machine
      return bytes;
    case Row::kReal:
      std::memcpy(bytes.data(), &row.real, 8);
      return bytes;
    case Row::kNull:
      return {};
    default:
      return row.bytes;
  }
}

// Binds the value to parameter 2 by its kind; SQLITE_TRANSIENT has SQLite copy the bytes, since
// row goes out of scope after the step.
void Bind(sqlite3_stmt* insert, const Row& row) {
  switch (row.kind) {
    case Row::kBlob:
      sqlite3_bind_blob(insert, 2, row.bytes.data(), static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Row::kText:
      sqlite3_bind_text(insert, 2, reinterpret_cast<const char*>(row.bytes.data()),
                        static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Row::kInteger:
      sqlite3_bind_int64(insert, 2, row.integer);
      break;
    case Row::kReal:
      sqlite3_bind_double(insert, 2, row.real);
      break;
    case Row::kNull:
      sqlite3_bind_null(insert, 2);
      break;
  }
}

class DigestOracleTest : public HostTest {};

// With a fixed seed, 40 groups of 0 to 11 rows: each row is checked as a scalar right after its
// insert, then the group's aggregates are checked against the oracles over the joined bytes,
// including an empty group.
TEST_P(DigestOracleTest, ScalarsAndAggregatesAgreeWithZlibAndOpenSsl) {
  std::mt19937 random(802);
  ASSERT_EQ(connection.Exec("CREATE TABLE t(k INTEGER PRIMARY KEY, v)"), "");
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(connection.db(), "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
  for (int group = 0; group < 40; ++group) {
    // Emptying the table keeps each group's aggregate to its own rows.
    ASSERT_EQ(connection.Exec("DELETE FROM t"), "");
    Bytes joined;
    const int rows = static_cast<int>(random() % 12);
    for (int k = 0; k < rows; ++k) {
      const Row row = RandomRow(random);
      const Bytes bytes = DigestBytes(row);
      joined.insert(joined.end(), bytes.begin(), bytes.end());
      sqlite3_bind_int(insert, 1, k);
      Bind(insert, row);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // Reset lets the one prepared insert serve every row; both parameters are bound again each
      // time.
      sqlite3_reset(insert);
      // The doubled parentheses make the call's argument a scalar subquery reading the row just
      // inserted.
      const std::string at = "((SELECT v FROM t WHERE k = " + std::to_string(k) + "))";
      ExpectCases(connection, {
                                  {"CRC32VYX" + at, std::to_string(ZlibCRC32(bytes))},
                                  {"MD5VYX" + at, QuotedText(OpenSslMD5(bytes))},
                              });
    }
    ExpectCases(connection, {
                                {"(SELECT AggregateCRC32VYX(v) FROM (SELECT v FROM t ORDER BY k))",
                                 std::to_string(ZlibCRC32(joined))},
                                {"(SELECT AggregateMD5VYX(v) FROM (SELECT v FROM t ORDER BY k))",
                                 QuotedText(OpenSslMD5(joined))},
                            });
  }
  sqlite3_finalize(insert);
}

VYX_RUN_ON_ALL_HOSTS(DigestOracleTest);

}  // namespace
