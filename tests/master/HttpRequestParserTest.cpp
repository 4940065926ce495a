// The master server's request reader: whole, partial and refused requests, and form fields.
#include <gtest/gtest.h>

#include "HttpRequestParser.h"
#include "support/CaseName.h"

namespace {

// The fields after errorStatus are compared only for kComplete, and errorStatus only for kBad, so
// a kNeedMore row can stop after its status and a refused one after its code.
struct ParseCase {
  const char* name;
  std::string input;
  HttpParseStatus status;
  int errorStatus = 0;  // for kBad
  std::string method = "";
  std::string path = "";
  std::string body = "";
  bool keepAlive = false;
  size_t consumed = 0;  // 0: the whole input
};

// Ends with its own blank line, so it is a complete request by itself. Its size is the expected
// consumed count when more line ends follow.
const std::string kGameGet =
    "GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\nContent-type: text\r\nPragma: no-cache\r\n"
    "Cache-Control: no-cache\r\n\r\n";
// The announced length is 7, while GamePostWithItsLineEnd sends "id=1&a=2", 8 bytes, and a line
// end. The body must stop at "id=1&a=" and leave the rest unread, so consumed is the head plus 7.
const std::string kPostHead =
    "POST /cgi-bin/cvupdateserver.pl HTTP/1.0\r\nContent-length: 7\r\n\r\n";

// Rows that fix a boundary: keepAlive follows the version (1.1 yes, 1.0 no) unless a Connection
// header says otherwise; BodyTooLong is refused from its header, with no body byte sent;
// HeaderTooLongUnfinished is refused although its end has not come, instead of asking for more. A
// Content-Length repeated with the same value is accepted, one with a differing value gets 400.
std::vector<ParseCase> Cases() {
  return {
      {"GameListRequest", kGameGet + "\r\n\r\n", HttpParseStatus::kComplete, 0, "GET",
       "/cgi-bin/cvserverlist.pl", "", false, kGameGet.size()},
      {"GamePostWithItsLineEnd", kPostHead + "id=1&a=2\r\n", HttpParseStatus::kComplete, 0, "POST",
       "/cgi-bin/cvupdateserver.pl", "id=1&a=", false, kPostHead.size() + 7},
      {"BlankLinesBeforeTheRequest", "\r\n\r\nGET / HTTP/1.1\r\n\r\n", HttpParseStatus::kComplete,
       0, "GET", "/", "", true},
      {"QueryIsCut", "GET /page?x=1 HTTP/1.1\r\n\r\n", HttpParseStatus::kComplete, 0, "GET",
       "/page", "", true},
      {"Http11Close", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", HttpParseStatus::kComplete, 0,
       "GET", "/", "", false},
      {"Http10KeepAlive", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n",
       HttpParseStatus::kComplete, 0, "GET", "/", "", true},
      {"SameLengthTwice", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab",
       HttpParseStatus::kComplete, 0, "POST", "/", "ab", true},
      {"PartialHeader", "GET / HTTP/1.1\r\nHost: x\r\n", HttpParseStatus::kNeedMore},
      {"PartialBody", kPostHead + "id=", HttpParseStatus::kNeedMore},
      {"Empty", "", HttpParseStatus::kNeedMore},
      {"OnlyBlankLines", "\r\n\r\n", HttpParseStatus::kNeedMore},
      {"NoVersion", "GET /\r\n\r\n", HttpParseStatus::kBad, 400},
      {"TwoBlanks", "GET  / HTTP/1.1\r\n\r\n", HttpParseStatus::kBad, 400},
      {"TargetWithoutSlash", "GET x HTTP/1.1\r\n\r\n", HttpParseStatus::kBad, 400},
      {"OtherVersion", "GET / HTTP/2.0\r\n\r\n", HttpParseStatus::kBad, 505},
      {"BadVersion", "GET / HTTP/1.x\r\n\r\n", HttpParseStatus::kBad, 400},
      {"BadMethod", "G@T / HTTP/1.1\r\n\r\n", HttpParseStatus::kBad, 400},
      {"Chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HttpParseStatus::kBad,
       501},
      {"BadLength", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", HttpParseStatus::kBad, 400},
      {"TwoLengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
       HttpParseStatus::kBad, 400},
      {"BodyTooLong", "POST / HTTP/1.1\r\nContent-Length: 8193\r\n\r\n", HttpParseStatus::kBad,
       413},
      {"HeaderTooLongUnfinished", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a'),
       HttpParseStatus::kBad, 431},
      {"HeaderTooLong", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
       HttpParseStatus::kBad, 431},
      {"LineWithoutColon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HttpParseStatus::kBad, 400},
      {"BlankBeforeColon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HttpParseStatus::kBad, 400},
      {"FoldedLine", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", HttpParseStatus::kBad, 400},
      {"ControlInValue", std::string("GET / HTTP/1.1\r\nX: a\x01\r\n\r\n"), HttpParseStatus::kBad,
       400},
      {"UnknownExpectation", "POST / HTTP/1.1\r\nExpect: more\r\n\r\n", HttpParseStatus::kBad, 417},
  };
}

class HttpRequestParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HttpRequestParser, ReadsOrRefuses) {
  const ParseCase& c = GetParam();
  HttpRequest request;
  const HttpParseResult result = ParseHttpRequest(c.input, HttpParseLimits{}, request);
  ASSERT_EQ(result.status, c.status);
  if (c.status == HttpParseStatus::kBad) {
    EXPECT_EQ(result.errorStatus, c.errorStatus);
  } else if (c.status == HttpParseStatus::kComplete) {
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.keepAlive, c.keepAlive);
    // BlankLinesBeforeTheRequest leaves consumed at 0, so 22 is expected: 4 bytes of leading line
    // ends and the 18 of the request.
    EXPECT_EQ(result.consumed, c.consumed ? c.consumed : c.input.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpRequestParser, ::testing::ValuesIn(Cases()), CaseName());

// Three body bytes are announced and two sent, so the answer is kNeedMore, yet the header fields
// must be filled in already: a caller can react to Expect before the body is whole. "Host" is
// found as "host", with the blanks around its value removed.
TEST(HttpRequestParserDetails, HeadersQueryAndExpectation) {
  HttpRequest request;
  const HttpParseResult result = ParseHttpRequest(
      "POST /r?x=1 HTTP/1.1\r\nHost:  example  \r\nExpect: 100-Continue\r\nContent-Length: 3\r\n"
      "\r\nab",
      HttpParseLimits{}, request);
  EXPECT_EQ(result.status, HttpParseStatus::kNeedMore);
  EXPECT_TRUE(result.headerComplete);
  EXPECT_TRUE(request.expectContinue);
  EXPECT_EQ(request.Header("host"), "example");
  EXPECT_EQ(request.query, "x=1");
  EXPECT_EQ(request.minorVersion, 1);
}

// The path is compared without its query and as a whole: "/scores?x=1" gets the larger limit,
// "/scores/result" does not. The limit itself still passes, 20000 but not 20001. No body is sent,
// so an accepted length shows as kNeedMore.
TEST(HttpRequestParserDetails, OnlyTheUploadPathTakesLargerBodies) {
  HttpParseLimits limits;
  limits.uploadPath = "/scores";
  limits.maxUploadBytes = 20000;
  const struct {
    const char* target;
    size_t length;
    HttpParseStatus status;
  } cases[] = {
      {"/scores", 20000, HttpParseStatus::kNeedMore},
      {"/scores?x=1", 20000, HttpParseStatus::kNeedMore},
      {"/scores", 20001, HttpParseStatus::kBad},
      {"/scores/result", 8193, HttpParseStatus::kBad},
      {"/", 8193, HttpParseStatus::kBad},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    const HttpParseResult result = ParseHttpRequest(
        "POST " + std::string(c.target) +
            " HTTP/1.1\r\nContent-Length: " + std::to_string(c.length) + "\r\n\r\n",
        limits, request);
    EXPECT_EQ(result.status, c.status) << c.target << " " << c.length;
    if (result.status == HttpParseStatus::kBad) {
      // The refusal knows which path it was for.
      EXPECT_EQ(result.errorStatus, 413);
      EXPECT_EQ(request.path, std::string(c.target).substr(0, std::string(c.target).find('?')));
    }
  }
}

// The reader must stop at the first blank line and report 19 bytes consumed, or the second call
// would start in the wrong place. The same HttpRequest serves both calls, so the second must
// replace the first path.
TEST(HttpRequestParserDetails, SecondPipelinedRequestFollowsTheFirst) {
  const std::string two = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n";
  HttpRequest request;
  const HttpParseResult first = ParseHttpRequest(two, HttpParseLimits{}, request);
  ASSERT_EQ(first.status, HttpParseStatus::kComplete);
  EXPECT_EQ(request.path, "/a");
  const HttpParseResult second =
      ParseHttpRequest(std::string_view(two).substr(first.consumed), HttpParseLimits{}, request);
  ASSERT_EQ(second.status, HttpParseStatus::kComplete);
  EXPECT_EQ(request.path, "/b");
}

TEST(HttpFormFields, DecodesInOrder) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Empty parts, as between "&&", give no field, while "c" gets an empty value and "=v" an empty
  // name. Escapes without two hex digits stay as written: "%zz" and "%4".
  EXPECT_EQ(ParseFormFields("a=1&b=x+y%20z&c&=v&&d=%zz&e=%4"),
            (Fields{{"a", "1"}, {"b", "x y z"}, {"c", ""}, {"", "v"}, {"d", "%zz"}, {"e", "%4"}}));
  EXPECT_EQ(ParseFormFields(""), Fields{});
  // "%26" becomes '&' inside the value, so the text has to be split at '&' before escapes are
  // decoded. The bytes C3 A9 come out as they are.
  EXPECT_EQ(ParseFormFields("name=%C3%A9%26"), (Fields{{"name", "\xC3\xA9&"}}));
}

}  // namespace
