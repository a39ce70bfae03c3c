// NthFieldVYX and NthFieldRevVYX on every host and encoding.
#include "harness/test_host.h"

namespace {

// Adds nothing to HostTest; the cases use its connection.
class NthFieldTest : public HostTest {};

// Fields are counted from 1. Field 0, a negative field, a NULL field and a field past the last one
// all give the empty text, never NULL. Separators are matched from the left without overlap: in
// 'aaa' with 'aa' the separator takes bytes 0 and 1, so field 2 is 'a'. Arguments convert to text
// and numbers, so 10203 with separator 0 splits into '1', '2' and '3', and the field '2' is read
// as 2.
TEST_P(NthFieldTest, NthFieldCountsFromTheStart) {
  ExpectCases(connection, {
                              {"NthFieldVYX('a,b,c', ',', 1)", "'a'"},
                              {"NthFieldVYX('a,b,c', ',', 2)", "'b'"},
                              {"NthFieldVYX('a,b,c', ',', 3)", "'c'"},
                              {"NthFieldVYX('a,b,c', ',', 4)", "''"},
                              {"NthFieldVYX('a,b,c', ',', 0)", "''"},
                              {"NthFieldVYX('a,b,c', ',', -1)", "''"},
                              {"NthFieldVYX('a,b,c', ',', NULL)", "''"},
                              {"NthFieldVYX('a,b,c', ',', 2147483647)", "''"},
                              // A text without the separator has no fields here.
                              {"NthFieldVYX('abc', ',', 1)", "''"},
                              {"NthFieldVYX('', ',', 1)", "''"},
                              {"NthFieldVYX('abc', '', 1)", "''"},
                              {"NthFieldVYX('a,,c', ',', 2)", "''"},
                              {"NthFieldVYX('a,,c', ',', 3)", "'c'"},
                              {"NthFieldVYX(',b', ',', 1)", "''"},
                              {"NthFieldVYX(',b', ',', 2)", "'b'"},
                              {"NthFieldVYX('a,b,', ',', 3)", "''"},
                              {"NthFieldVYX('aaa', 'aa', 2)", "'a'"},
                              {"NthFieldVYX('a::b::c', '::', 3)", "'c'"},
                              {"NthFieldVYX('a,b', ',', '2')", "'b'"},
                              {"NthFieldVYX(10203, 0, 2)", "'2'"},
                              {"typeof(NthFieldVYX('a,b,c', ',', 9))", "'text'"},
                          });
}

// The fields are those of the same split from the left, counted from the last. 'aaa' split by 'aa'
// is '' then 'a', so field 1 from the end is 'a' and field 2 is ''; a split from the right would
// give the reverse. A trailing separator makes an empty last field.
TEST_P(NthFieldTest, NthFieldRevCountsFromTheEnd) {
  ExpectCases(connection, {
                              {"NthFieldRevVYX('a,b,c', ',', 1)", "'c'"},
                              {"NthFieldRevVYX('a,b,c', ',', 2)", "'b'"},
                              {"NthFieldRevVYX('a,b,c', ',', 3)", "'a'"},
                              {"NthFieldRevVYX('a,b,c', ',', 4)", "''"},
                              {"NthFieldRevVYX('a,b,c', ',', 0)", "''"},
                              {"NthFieldRevVYX('a,b,c', ',', 2147483647)", "''"},
                              {"NthFieldRevVYX('abc', ',', 1)", "''"},
                              {"NthFieldRevVYX('a,b,', ',', 1)", "''"},
                              {"NthFieldRevVYX('a,b,', ',', 2)", "'b'"},
                              {"NthFieldRevVYX('aaa', 'aa', 1)", "'a'"},
                              {"NthFieldRevVYX('aaa', 'aa', 2)", "''"},
                              {"NthFieldRevVYX('', ',', 1)", "''"},
                              {"NthFieldRevVYX('abc', '', 1)", "''"},
                          });
}

// Cut in bytes, yet whole characters: a separator matches only whole ones.
TEST_P(NthFieldTest, MultiByteFieldsStayWhole) {
  // Splitting on '€' gives 'é', '😀é' and 'x'. Splitting on '😀' gives 'é€' and 'é€x', so field 2
  // from the end is 'é€'.
  const std::string text = "'é€😀é€x'";
  ExpectCases(connection, {
                              {"NthFieldVYX(" + text + ", '€', 1)", "'é'"},
                              {"NthFieldVYX(" + text + ", '€', 2)", "'😀é'"},
                              {"NthFieldVYX(" + text + ", '€', 3)", "'x'"},
                              {"NthFieldRevVYX(" + text + ", '€', 1)", "'x'"},
                              {"NthFieldRevVYX(" + text + ", '😀', 2)", "'é€'"},
                          });
}

// Nothing after the zero byte is seen, so the text splits as 'a,b': there is no field 3, and the
// last field is 'b'.
TEST_P(NthFieldTest, ZeroByteEndsTheText) {
  const std::string text = "'a,b' || char(0) || ',c'";
  ExpectCases(connection, {
                              {"NthFieldVYX(" + text + ", ',', 2)", "'b'"},
                              {"NthFieldVYX(" + text + ", ',', 3)", "''"},
                              {"NthFieldRevVYX(" + text + ", ',', 1)", "'b'"},
                          });
}

// The host gives no text for NULL: read as the empty text, never through a
// missing pointer.
TEST_P(NthFieldTest, NullReadsAsEmptyText) {
  // A NULL separator behaves like the empty separator above, giving the empty text.
  ExpectCases(connection, {
                              {"NthFieldVYX(NULL, ',', 1)", "''"},
                              {"NthFieldVYX('a,b', NULL, 1)", "''"},
                              {"NthFieldRevVYX(NULL, ',', 1)", "''"},
                              {"NthFieldRevVYX('a,b', NULL, 1)", "''"},
                          });
}

// Instantiates the NthFieldTest cases for every host setup.
VYX_RUN_ON_ALL_HOSTS(NthFieldTest);

}  // namespace
