// What a web page's request looks like on the instrument's port, against the
// lines a lab script sends.
#include <gtest/gtest.h>

#include "scpi/http_request_line.h"

namespace vortak::scpi {
namespace {

struct Line {
    const char* text;
    bool http;
};

void PrintTo(const Line& row, std::ostream* out) { *out << '"' << row.text << '"'; }

class RequestLines : public testing::TestWithParam<Line> {};

TEST_P(RequestLines, AreToldFromScpiMessages)
{
    EXPECT_EQ(isHttpRequestLine(GetParam().text), GetParam().http);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLines,
    testing::Values(
        // What browsers, curl and scanners send first.
        Line{"GET / HTTP/1.1", true}, Line{"POST /api?x=1 HTTP/1.1", true},
        Line{"OPTIONS * HTTP/1.1", true}, Line{"PUT http://127.0.0.1:5025/ HTTP/1.0", true},
        Line{"M-SEARCH * HTTP/1.1", true}, Line{"PRI * HTTP/2.0", true},
        Line{"get /x HTTP/1.1", true}, Line{"GET\t/\tHTTP/1.1", true},
        Line{"GET /caf\xc3\xa9 HTTP/1.1", true}, Line{"BREW /pot HTTP/", true},
        // Lab scripts' lines, and near misses.
        Line{"*IDN?", false}, Line{"FREQ 8 MHZ", false}, Line{":SOUR:FREQ:CW 8E6 HZ;*OPC?", false},
        Line{"SYST:ERR?", false}, Line{"FREQ 8 MHZ;*SAV 0", false}, Line{"", false},
        Line{"HTTP/1.1 200 OK", false}, Line{"GET / HTTP", false}, Line{"GET / http/1.1", false},
        Line{"GET HTTP/1.1", false}, Line{" GET / HTTP/1.1", false}, Line{"GET  HTTP/1.1", false},
        Line{"SYST:ERR? / HTTP/1.1", false}, Line{"FREQ? MAX HTTP/1.1", false},
        Line{"\"GET\" / HTTP/1.1", false}, Line{"GET / xHTTP/1.1", false}));

} // namespace
} // namespace vortak::scpi
