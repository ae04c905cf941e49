/*
 * Drives the engine's line mappers through gtest cases: each case splits a raw log line, maps it
 * under a format constant, and checks the fields left in the engine's current hit and the string
 * tables its indexes point into. The fixture begins an analysis in SetUp and again whenever a test
 * changes the profile or options, because switches take effect only at the next Begin.
 * Table-driven cases wrap each row in SCOPED_TRACE so a failure names its input. Later tests show
 * that lines before a hit shape how it is read: W3C and ISA directives, a time offset, remembered
 * cleanings and agent classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogConvertTestUtil.h"

using namespace brindle;
using namespace brindle::test;

namespace {

// One engine per test with the options and profile it was begun with; a test edits either one and
// calls Begin again so the engine takes up the change.
class Mappers : public ::testing::Test {
protected:
    void SetUp() override { Begin(); }
    // The reruns in RequestURICleaning and FirstListedBrowserNamesTheAgent rely on this dropping
    // URL cleanings and agent classifications remembered from the run before.
    void Begin() { engine.BeginAnalysis(profile, options); }

    // Splitting comes first because MapLine works on the fields SplitLine left; a Hit result means
    // CurrentHit has been filled, Bad and NoHit mean it should not be read.
    TLineResult Map(const std::string& line, std::uint8_t format) {
        engine.SplitLine(line);
        return engine.MapLine(format);
    }
    // Every mapper writes into this one current hit, so each check reads what the latest call left
    // there.
    const TCurrentHit& Hit() const { return engine.CurrentHit; }
    // The hit's cleaned URL and its parts, and its agent's classes, as the tables name them.
    std::string_view HitURI() const { return engine.URITable.GetString(Hit().URIIdx); }
    std::string_view HitExt() const { return engine.ExtTable.GetString(Hit().ExtIdx); }
    std::string_view HitPath() const { return engine.PathTable.GetString(Hit().PathIdx); }
    std::string_view HitBrowser() const { return engine.BrowserTable.GetString(Hit().BrowserIdx); }
    std::string_view HitOS() const { return engine.OSTable.GetString(Hit().OSIdx); }
    std::string_view HitSpider() const { return engine.SpiderTable.GetString(Hit().SpiderIdx); }

    // Defaults that a test may edit before calling Begin again.
    TOptions options = DefaultOptions();
    TProfile profile = ProfileOf({});
    TLogConvert engine;
};

// Checks the encoded time and every broken-out part against one date and time, so a mapper must
// fill all of them consistently; for 13 Feb 2003, MonthStart must equal EncodeDate(2003, 2, 1) and
// DayOfWeek the ISO weekday of that day.
void ExpectTime(const THitTime& t, int y, int mo, int d, int h, int mi, int s) {
    EXPECT_EQ(t.Time, EncodeDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ(t.Year, y);
    EXPECT_EQ(t.Month, mo);
    EXPECT_EQ(t.Day, d);
    EXPECT_EQ(t.Hour, h);
    EXPECT_EQ(t.Minute, mi);
    EXPECT_EQ(t.Second, s);
    EXPECT_EQ(t.DayNo, EncodeDate(y, mo, d));
    EXPECT_EQ(t.MonthStart, EncodeDate(y, mo, 1));
    EXPECT_EQ(t.DayOfWeek, IsoDayOfWeek(EncodeDate(y, mo, d)));
}

}  // namespace

TEST_F(Mappers, CommonLines) {
    // Rows show that "-" reads as an empty host or user and as zero bytes, that a byte count above
    // 32 bits is kept whole, that a request of "-" or without a protocol still maps with method
    // GET or the given one, and that 31 February, a lower-case month, year 1899 and minute 60 each
    // make the line Bad.
    const struct {
        std::string line;
        TLineResult result;
        std::string host, user, method, uri;
        int status;
        std::int64_t bytes;
    } cases[] = {
        {R"(10.0.0.1 - - [13/Feb/2003:10:00:00 +0100] "GET /index.html HTTP/1.0" 200 1043)", TLineResult::Hit,
         "10.0.0.1", "", "GET", "/index.html", 200, 1043},
        {R"(h.example.com - alice [13/Feb/2003:10:00:00 +0100] "POST /f.cgi?a=1 HTTP/1.1" 302 7)", TLineResult::Hit,
         "h.example.com", "alice", "POST", "/f.cgi", 302, 7},
        {R"(- - - [13/Feb/2003:10:00:00 +0100] "GET /a.gif HTTP/1.0" 304 -)", TLineResult::Hit, "", "", "GET", "/a.gif",
         304, 0},
        {R"(1.2.3.4 - - [13/Feb/2003:10:00:00 +0100] "GET /big.iso HTTP/1.0" 200 99999999999)", TLineResult::Hit,
         "1.2.3.4", "", "GET", "/big.iso", 200, 99999999999},
        {R"(1.2.3.4 - - [13/Feb/2003:10:00:00 +0100] "-" 400 0)", TLineResult::Hit, "1.2.3.4", "", "GET", "", 400, 0},
        {R"(1.2.3.4 - - [13/Feb/2003:10:00:00 +0100] "HEAD /x" - -)", TLineResult::Hit, "1.2.3.4", "", "HEAD", "", 0,
         0},
        // A "%" that starts no escape is kept as it stands.
        {R"(1.2.3.4 - - [13/Feb/2003:10:00:00 +0100] "GET /100%.html HTTP/1.0" 200 1)", TLineResult::Hit, "1.2.3.4", "",
         "GET", "/100%.html", 200, 1},
        // A quoted request with a bracketed word still splits after the closing quote.
        {R"(1.2.3.4 - - [13/Feb/2003:10:00:00 +0100] "GET /[x].html HTTP/1.0" 200 5)", TLineResult::Hit, "1.2.3.4", "",
         "GET", "/[x].html", 200, 5},
        {R"(1.2.3.4 - - [31/Feb/2003:10:00:00 +0100] "GET / HTTP/1.0" 200 1)", TLineResult::Bad, "", "", "", "", 0, 0},
        {R"(1.2.3.4 - - [13/feb/2003:10:00:00 +0100] "GET / HTTP/1.0" 200 1)", TLineResult::Bad, "", "", "", "", 0, 0},
        {R"(1.2.3.4 - - [13/Feb/1899:10:00:00 +0100] "GET / HTTP/1.0" 200 1)", TLineResult::Bad, "", "", "", "", 0, 0},
        {R"(1.2.3.4 - - [13/Feb/2003:10:60:00 +0100] "GET / HTTP/1.0" 200 1)", TLineResult::Bad, "", "", "", "", 0, 0},
        // Fields beyond the line read as empty, whatever an earlier line held.
        {"1.2.3.4 - -", TLineResult::Bad, "", "", "", "", 0, 0},
        {"", TLineResult::Bad, "", "", "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // ASSERT returns from the whole test on a mismatch, so later rows are not run; field
        // checks only apply to Hit rows, hence the continue.
        ASSERT_EQ(Map(c.line, lfNCSACommon), c.result);
        if (c.result != TLineResult::Hit) continue;
        EXPECT_EQ(Hit().Host, c.host);
        EXPECT_EQ(Hit().User, c.user);
        EXPECT_EQ(Hit().Method, c.method);
        EXPECT_EQ(HitURI(), c.uri);
        EXPECT_EQ(Hit().Status, c.status);
        EXPECT_EQ(Hit().Bytes, c.bytes);
        // Every Hit row carries 10:00:00 +0100 and expects hour 10, so the zone in the line does
        // not shift the parts; only the profile's offset does, as TimeOffsetMovesEveryPart shows.
        ExpectTime(Hit(), 2003, 2, 13, 10, 0, 0);
    }
}

// A status of 206 sets Partial, 304 sets NotModified, and 400 to 599 set IsError, with 399 and 600
// setting nothing; "-", letters or an empty text read as status 0 with no flags.
TEST_F(Mappers, StatusFlags) {
    const struct {
        std::string text;
        int status;
        bool notModified, partial, error;
    } cases[] = {
        {"200", 200, false, false, false}, {"206", 206, false, true, false},  {"304", 304, true, false, false},
        {"399", 399, false, false, false}, {"400", 400, false, false, true},  {"404", 404, false, false, true},
        {"599", 599, false, false, true},  {"600", 600, false, false, false}, {"-", 0, false, false, false},
        {"abc", 0, false, false, false},   {"", 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Called without a line: ParseStatus writes straight into the current hit.
        engine.ParseStatus(c.text);
        EXPECT_EQ(Hit().Status, c.status);
        EXPECT_EQ(Hit().NotModified, c.notModified);
        EXPECT_EQ(Hit().Partial, c.partial);
        EXPECT_EQ(Hit().IsError, c.error);
    }
}

// The cleaning drops the query and fragment, decodes %20, and appends the default page when the
// last segment has no dot: "/v.1/readme" gets it although an earlier segment has one. The
// extension keeps its letter case ("GIF"); Kind is 2 for pages, 4 for the image, 3 for the archive
// and 0 for an unknown extension, and IsPage holds exactly when Kind is 2.
TEST_F(Mappers, RequestURICleaning) {
    profile.DefaultPage = "index.htm";
    // DefaultPage is read at Begin, so the profile change needs a fresh start.
    Begin();
    const struct {
        std::string request, uri, ext, path;
        int kind;
    } cases[] = {
        {"GET /a%20b.html?x=1 HTTP/1.1", "/a b.html", "html", "/", 2},
        {"GET /shop HTTP/1.0", "/shop/index.htm", "htm", "/shop/", 2},
        {"GET /shop/ HTTP/1.0", "/shop/index.htm", "htm", "/shop/", 2},
        {"GET / HTTP/1.0", "/index.htm", "htm", "/", 2},
        {"GET /img/Logo.GIF#x HTTP/1.0", "/img/Logo.GIF", "GIF", "/img/", 4},
        {"GET /dl/tool.zip HTTP/1.0", "/dl/tool.zip", "zip", "/dl/", 3},
        {"GET /v.1/readme HTTP/1.0", "/v.1/readme/index.htm", "htm", "/v.1/readme/", 2},
        {"GET /x.unknown HTTP/1.0", "/x.unknown", "unknown", "/", 0},
    };
    // Each twice: the second time the remembered cleaning answers.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.request);
            engine.ParseRequestLine(c.request);
            EXPECT_EQ(HitURI(), c.uri);
            EXPECT_EQ(HitExt(), c.ext);
            EXPECT_EQ(HitPath(), c.path);
            EXPECT_EQ(Hit().Request.Kind, c.kind);
            EXPECT_EQ(Hit().Request.IsPage, c.kind == 2);
        }
    }
    // A slash goes between path and page; an empty path gives the page alone, with no leading
    // slash.
    EXPECT_EQ(engine.AppendDefaultPage("/docs"), "/docs/index.htm");
    EXPECT_EQ(engine.AppendDefaultPage(""), "index.htm");

    // New switches for a new run: nothing remembered from the last one.
    options.ConvertLowerCaseRequestURL = 1;
    // With the query kept and the URL lowered, the extension runs on to the end of the text,
    // taking the query with it: "gif?a=b".
    options.RemoveTxtQuestionRequestURL = 0;
    Begin();
    engine.ParseRequestLine("GET /img/Logo.GIF?A=B HTTP/1.0");
    EXPECT_EQ(HitURI(), "/img/logo.gif?a=b");
    EXPECT_EQ(HitExt(), "gif?a=b");
}

// A combined line adds referrer and agent; the referrer loses its fragment and has its plus sign
// read as a space, and the agent is sorted into a browser class and an OS class.
TEST_F(Mappers, CombinedReferrerAndAgent) {
    const std::string ie = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
    ASSERT_EQ(Map(R"(1.2.3.4 - - [14/Feb/2003:08:00:00 +0000] "GET / HTTP/1.1" 200 1 )"
                  R"("http://www.google.com/search?q=brindle+tools#top" ")" +
                      ie + "\"",
                  lfNCSACombined),
              TLineResult::Hit);
    EXPECT_EQ(Hit().Referrer, "http://www.google.com/search?q=brindle tools");
    EXPECT_EQ(Hit().UserAgent, ie);
    EXPECT_EQ(HitBrowser(), "Internet Explorer 6.x");
    EXPECT_EQ(HitOS(), "Windows XP");
    EXPECT_EQ(HitSpider(), "");
    EXPECT_EQ(engine.AgentTable.GetString(Hit().AgentIdx), ie);

    // The other combined format constant reads the same layout; a spider agent gets a spider class
    // and no browser class, and a "-" referrer reads empty.
    ASSERT_EQ(
        Map(R"(1.2.3.4 - - [14/Feb/2003:08:00:00 +0000] "GET / HTTP/1.1" 200 1 "-" "Googlebot/2.1")", lfApacheCombined),
        TLineResult::Hit);
    EXPECT_EQ(Hit().Referrer, "");
    EXPECT_EQ(HitSpider(), "Google");
    EXPECT_EQ(HitBrowser(), "");

    // An agent of "-" reads empty and leaves every class empty.
    ASSERT_EQ(Map(R"(1.2.3.4 - - [14/Feb/2003:08:00:00 +0000] "GET / HTTP/1.1" 200 1 "-" "-")", lfNCSACombined),
              TLineResult::Hit);
    EXPECT_EQ(Hit().UserAgent, "");
    EXPECT_EQ(HitBrowser(), "");
    EXPECT_EQ(HitOS(), "");
    EXPECT_EQ(HitSpider(), "");
}

// The agent holds the MSIE ID before the Opera ID in its text, yet the Opera entry wins: the order
// of the list decides, not the order in the agent.
TEST_F(Mappers, FirstListedBrowserNamesTheAgent) {
    options.Browsers.Clear();
    options.Browsers.Add({"Opera", "Opera"});
    options.Browsers.Add({"MSIE", "IE"});
    Begin();
    const std::string both = "Mozilla/4.0 (compatible; MSIE 6.0; Opera 7.0)";
    engine.ParseUserAgent(both);
    EXPECT_EQ(HitBrowser(), "Opera");
    engine.ParseUserAgent("Mozilla/4.0 (compatible; MSIE 5.5)");
    EXPECT_EQ(HitBrowser(), "IE");
    // Seen before: the remembered classification.
    engine.ParseUserAgent(both);
    EXPECT_EQ(HitBrowser(), "Opera");
    // Two tables entries for three parsed agents: the repeated agent was not added again.
    EXPECT_EQ(engine.AgentTable.Count(), 2);

    // Another list in another run classifies afresh.
    options.Browsers.Clear();
    options.Browsers.Add({"MSIE", "IE"});
    // The same agent under a new list in a new run is classified again, so the class learned
    // before is not reused.
    Begin();
    engine.ParseUserAgent(both);
    EXPECT_EQ(HitBrowser(), "IE");
}

// The matchers are kept from run to run while the lists stay the same: lists as long as the
// last run's that differ in one ID, one name or the order are other lists all the same.
TEST_F(Mappers, ListsOfTheLastRunsLengthStillClassifyAfresh) {
    const std::string agent = "Mozilla/4.0 (compatible; MSIE 6.0; Opera 7.0)";
    // Every list has the same length; each of the next three rows differs from the one before in
    // one name, the order or one ID, and the last repeats its predecessor to show an equal list
    // still gives the same answer.
    const struct {
        std::vector<TRecUAType> list;
        std::string browser;
    } runs[] = {
        {{{"Opera", "Opera"}, {"MSIE", "IE"}}, "Opera"}, {{{"Opera", "O"}, {"MSIE", "IE"}}, "O"},
        {{{"MSIE", "IE"}, {"Opera", "O"}}, "IE"},        {{{"Gecko", "IE"}, {"Opera", "O"}}, "O"},
        {{{"Gecko", "IE"}, {"Opera", "O"}}, "O"},
    };
    for (const auto& run : runs) {
        options.Browsers.Clear();
        for (const TRecUAType& rec : run.list) options.Browsers.Add(rec);
        // The spider list is set to the same entries, so the spider matcher is held to the same
        // expectation as the browser matcher.
        options.Spiders = options.Browsers;
        Begin();
        engine.ParseUserAgent(agent);
        // Streaming the first entry makes a failure name the run.
        EXPECT_EQ(HitBrowser(), run.browser) << run.list.front().ID << "," << run.list.front().Name;
        EXPECT_EQ(HitSpider(), run.browser);
    }
}

TEST_F(Mappers, TextsAFormatDoesNotCarryAreEmptied) {
    // The IIS line below writes its date day first, so the order must be set before mapping it.
    engine.DateOrder = doDMY;
    const std::string combined =
        R"(1.2.3.4 - - [14/Feb/2003:08:00:00 +0000] "GET / HTTP/1.1" 200 1 "http://r.example/" "Googlebot/2.1")";
    // A fatal assertion inside the lambda returns from the lambda only, so the test goes on to the
    // next step.
    auto expectCombined = [&] {
        ASSERT_EQ(Map(combined, lfNCSACombined), TLineResult::Hit);
        EXPECT_EQ(Hit().VDomain, "");
        EXPECT_EQ(Hit().Referrer, "http://r.example/");
        EXPECT_EQ(HitSpider(), "Google");
    };
    ASSERT_EQ(
        Map(R"(10.1.1.2, bob, 13/02/2003, 10:00:30, W3SVC2, S, 10.0.0.9, 1, 2, 150, 404, 2, GET, /m.gif, -,)", lfIIS),
        TLineResult::Hit);
    // VDomain comes only from the IIS service field; the combined line after it must empty it
    // again.
    EXPECT_EQ(Hit().VDomain, "W3SVC2");
    expectCombined();
    ASSERT_EQ(Map(R"(1.2.3.4 - - [14/Feb/2003:08:00:00 +0000] "GET / HTTP/1.1" 200 1)", lfNCSACommon),
              TLineResult::Hit);
    // A common line carries no referrer or agent, so both, and the spider class, must be emptied
    // instead of kept from the combined line before.
    EXPECT_EQ(Hit().Referrer, "");
    EXPECT_EQ(Hit().UserAgent, "");
    EXPECT_EQ(HitSpider(), "");
    // The same referrer and agent again after the emptying are read again.
    expectCombined();
    // An unknown format constant gives NoHit, not Bad.
    EXPECT_EQ(Map("anything at all", 99), TLineResult::NoHit);
}

// In this custom layout the host comes from the trailing address field, not the first field; the
// referrer drops its fragment but keeps its query.
TEST_F(Mappers, CustomLayout) {
    ASSERT_EQ(Map(R"(www.example.com - eve [16/Feb/2003:11:00:09 +0000] "GET /d.html HTTP/1.0" 200 98 )"
                  R"("http://www.example.com/?a#b" "Wget/1.9.1" 10.4.0.2)",
                  lfCustomFC),
              TLineResult::Hit);
    EXPECT_EQ(Hit().Host, "10.4.0.2");
    EXPECT_EQ(Hit().User, "eve");
    EXPECT_EQ(HitURI(), "/d.html");
    EXPECT_EQ(Hit().Bytes, 98);
    EXPECT_EQ(Hit().Referrer, "http://www.example.com/?a");
    EXPECT_EQ(HitBrowser(), "Wget");
    ExpectTime(Hit(), 2003, 2, 16, 11, 0, 9);
}

// The comma format reads the service field as VDomain, the tenth field as the byte count and the
// eleventh as the status; a 404 for a gif gives IsError and Kind 4.
TEST_F(Mappers, IISCommaFormat) {
    engine.DateOrder = doDMY;
    ASSERT_EQ(Map("10.1.1.2, bob, 13/02/2003, 10:00:30, W3SVC2, SRV1, 10.0.0.9, 10, 200, 150, 404, 2, GET, "
                  "/missing.gif, -,",
                  lfIIS),
              TLineResult::Hit);
    EXPECT_EQ(Hit().Host, "10.1.1.2");
    EXPECT_EQ(Hit().User, "bob");
    EXPECT_EQ(Hit().VDomain, "W3SVC2");
    EXPECT_EQ(Hit().Bytes, 150);
    EXPECT_EQ(Hit().Status, 404);
    EXPECT_TRUE(Hit().IsError);
    EXPECT_EQ(Hit().Method, "GET");
    EXPECT_EQ(HitURI(), "/missing.gif");
    EXPECT_EQ(Hit().Request.Kind, 4);
    ExpectTime(Hit(), 2003, 2, 13, 10, 0, 30);

    // Dashes read as an empty user, zero bytes, method GET and an empty URI, with empty extension
    // and path and Kind 0.
    ASSERT_EQ(Map("10.1.1.2, -, 13/02/2003, 10:01:00, W3SVC1, S, 10.0.0.9, 10, 200, -, 200, 0, -, -, -,", lfIIS),
              TLineResult::Hit);
    EXPECT_EQ(Hit().User, "");
    EXPECT_EQ(Hit().Bytes, 0);
    EXPECT_EQ(Hit().Method, "GET");
    EXPECT_EQ(HitURI(), "");
    EXPECT_EQ(HitExt(), "");
    EXPECT_EQ(HitPath(), "");
    EXPECT_EQ(Hit().Request.Kind, 0);
    EXPECT_EQ(engine.URITable.GetString(Hit().URIIdx), "");

    // Every field must end with a comma.
    EXPECT_EQ(
        Map("10.1.1.3, -, 13/02/2003, 10:02:00, W3SVC1, S, 10.0.0.9, 10, 200, 150, 200, 0, GET, /x.htm, -", lfIIS),
        TLineResult::Bad);
    // A line cut off after the time is Bad as well.
    EXPECT_EQ(Map("10.1.1.3, -, 13/02/2003, 10:02:00,", lfIIS), TLineResult::Bad);
}

// Two-digit years from 0 to 49 land in the 2000s and 50 to 99 in the 1900s, so "1/2/49" is 2049
// and "1/2/50" is 1950; a three-digit year, an order of 0 or 7, two or four date parts, or month
// 13 give a Bad line.
TEST_F(Mappers, IISDateOrders) {
    const struct {
        std::string date;
        int order;
        int y, m, d;  // 0: a bad line
    } cases[] = {
        {"1/2/03", doDMY, 2003, 2, 1},
        {"1/2/03", doMDY, 2003, 1, 2},
        {"2/03/1", doDYM, 2003, 1, 2},
        {"03.2.1", doYDM, 2003, 1, 2},
        {"1-2003-2", doMYD, 2003, 1, 2},
        {"03/01/02", doYMD, 2003, 1, 2},
        {"2003-02-13", doYMD, 2003, 2, 13},
        {"1/2/49", doDMY, 2049, 2, 1},
        {"1/2/50", doDMY, 1950, 2, 1},
        {"1/2/99", doDMY, 1999, 2, 1},
        {"1/2/0", doDMY, 2000, 2, 1},
        {"1/2/100", doDMY, 0, 0, 0},
        {"1/2/03", 0, 0, 0, 0},
        {"1/2/03", 7, 0, 0, 0},
        {"1/2/3/4", doDMY, 0, 0, 0},
        {"13/13/03", doDMY, 0, 0, 0},
        {"1/2", doDMY, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date + " order " + std::to_string(c.order));
        engine.DateOrder = static_cast<std::uint8_t>(c.order);
        // The time has a one-digit hour, which must still read as 07:05:09.
        const TLineResult result = Map("h, -, " + c.date + ", 7:05:09, S, S, 1, 1, 1, 1, 200, 0, GET, /, -,", lfIIS);
        if (c.y == 0) {
            EXPECT_EQ(result, TLineResult::Bad);
        } else {
            ASSERT_EQ(result, TLineResult::Hit);
            ExpectTime(Hit(), c.y, c.m, c.d, 7, 5, 9);
        }
    }
}

TEST_F(Mappers, W3CDirectivesAndColumns) {
    // Columns are unknown before a "#Fields:" line.
    EXPECT_EQ(Map("2003-02-15 09:00:00 10.0.0.1 GET /a.htm 200", lfIISW3C), TLineResult::Bad);
    EXPECT_EQ(Map("#Software: Microsoft Internet Information Services 6.0", lfIISW3C), TLineResult::NoHit);
    EXPECT_EQ(Map("#Date: 2003-02-15 08:00:00", lfIISW3C), TLineResult::NoHit);
    // "#Date:" is stored split into date and time for later lines that lack those columns.
    EXPECT_EQ(engine.DirectiveDate, "2003-02-15");
    EXPECT_EQ(engine.DirectiveTime, "08:00:00");
    EXPECT_EQ(Map("#Fields: time c-ip cs-method cs-uri-stem sc-status cs(User-Agent) cs(Referer) cs-username sc-bytes",
                  lfIISW3C),
              TLineResult::NoHit);
    // Column numbers count from 1, with 0 meaning the column is absent, as for the date here.
    EXPECT_EQ(engine.W3CColumns.Time, 1);
    EXPECT_EQ(engine.W3CColumns.CIP, 2);
    EXPECT_EQ(engine.W3CColumns.Date, 0);
    EXPECT_EQ(engine.W3CColumns.SCBytes, 9);

    // Plus signs in the agent column read as spaces before the agent is classified.
    ASSERT_EQ(Map("09:30:15 10.0.0.1 POST /Form.asp 302 Mozilla/5.0+(X11;+Linux+i686)+Firefox/1.5 "
                  "http://x.example/p?q=1 dan 777",
                  lfIISW3C),
              TLineResult::Hit);
    ExpectTime(Hit(), 2003, 2, 15, 9, 30, 15);
    EXPECT_EQ(Hit().Host, "10.0.0.1");
    EXPECT_EQ(Hit().Method, "POST");
    EXPECT_EQ(HitURI(), "/Form.asp");
    EXPECT_EQ(Hit().Status, 302);
    EXPECT_EQ(Hit().UserAgent, "Mozilla/5.0 (X11; Linux i686) Firefox/1.5");
    EXPECT_EQ(HitBrowser(), "Firefox");
    EXPECT_EQ(HitOS(), "Linux");
    EXPECT_EQ(Hit().Referrer, "http://x.example/p?q=1");
    EXPECT_EQ(Hit().User, "dan");
    EXPECT_EQ(Hit().Bytes, 777);
    // No virtual-domain column, so VDomain stays empty.
    EXPECT_EQ(Hit().VDomain, "");

    // Dashes read as empty texts and zero bytes, with GET as the method when none is given.
    ASSERT_EQ(Map("09:30:16 - - - 200 - - - -", lfIISW3C), TLineResult::Hit);
    EXPECT_EQ(Hit().Host, "");
    EXPECT_EQ(Hit().Method, "GET");
    EXPECT_EQ(HitURI(), "");
    EXPECT_EQ(Hit().User, "");
    EXPECT_EQ(Hit().Referrer, "");
    EXPECT_EQ(Hit().UserAgent, "");
    EXPECT_EQ(Hit().Bytes, 0);

    // A new "#Fields:" line in mid-stream: only a date column; the time comes from "#Date:".
    EXPECT_EQ(Map("#Fields: date c-ip", lfIISW3C), TLineResult::NoHit);
    ASSERT_EQ(Map("2003-02-20 10.9.9.9", lfIISW3C), TLineResult::Hit);
    // The date column gives the day, and the time falls back to the "#Date:" line's 08:00:00.
    ExpectTime(Hit(), 2003, 2, 20, 8, 0, 0);
    EXPECT_EQ(Hit().Host, "10.9.9.9");
    // No status column gives status 0.
    EXPECT_EQ(Hit().Status, 0);
    EXPECT_EQ(Hit().Method, "GET");
    EXPECT_EQ(HitURI(), "");
    EXPECT_EQ(Hit().Request.Kind, 0);

    // Neither date nor time: both from "#Date:".
    EXPECT_EQ(Map("#Fields: c-ip cs-uri-stem", lfIISW3C), TLineResult::NoHit);
    ASSERT_EQ(Map("10.9.9.8 /b.htm", lfIISW3C), TLineResult::Hit);
    // The date is 15 February from "#Date:", not 20 February from the data line before, so a hit
    // does not reuse an earlier line's date.
    ExpectTime(Hit(), 2003, 2, 15, 8, 0, 0);
    EXPECT_EQ(HitURI(), "/b.htm");
}

// ISA lines split on tabs; as with W3C, a data line before "#Fields:" is Bad.
TEST_F(Mappers, ISAWithTabs) {
    EXPECT_EQ(Map("c-ip\tfoo", lfISAW3C), TLineResult::Bad);
    EXPECT_EQ(Map("#Date: 2005-03-01 00:00:00", lfISAW3C), TLineResult::NoHit);
    EXPECT_EQ(Map("#Fields: c-ip\tcs-username\tc-agent\tsc-authenticated\tdate\ttime\ts-operation\tcs-uri\t"
                  "sc-status\tsc-bytes",
                  lfISAW3C),
              TLineResult::NoHit);
    // Columns again count from 1: c-ip is the first and sc-bytes the tenth.
    EXPECT_EQ(engine.ISAColumns.CIP, 1);
    EXPECT_EQ(engine.ISAColumns.SCBytes, 10);
    ASSERT_EQ(Map("10.3.0.2\tDOMAIN\\dave\tMozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\tY\t2005-03-01\t"
                  "12:30:00\tPOST\thttp://www.example.net/upload.asp\t500\t12",
                  lfISAW3C),
              TLineResult::Hit);
    EXPECT_EQ(Hit().Host, "10.3.0.2");
    // The user keeps its domain prefix and backslash, and the URI keeps the full URL as written.
    EXPECT_EQ(Hit().User, "DOMAIN\\dave");
    EXPECT_EQ(Hit().UserAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    EXPECT_EQ(HitBrowser(), "Internet Explorer 6.x");
    EXPECT_EQ(Hit().Method, "POST");
    EXPECT_EQ(HitURI(), "http://www.example.net/upload.asp");
    EXPECT_EQ(Hit().Status, 500);
    EXPECT_EQ(Hit().Bytes, 12);
    EXPECT_EQ(Hit().Referrer, "");
    // The hit takes 12:30 from its own date and time columns, not midnight from "#Date:".
    ExpectTime(Hit(), 2005, 3, 1, 12, 30, 0);
}

TEST_F(Mappers, TimeOffsetMovesEveryPart) {
    profile.OffsetSign = -1;
    profile.OffsetHour = 1;
    Begin();
    // Sign -1 and one hour give an offset of -3600 seconds.
    EXPECT_EQ(engine.TimeOffset, -3600);
    const std::string line = R"(1.2.3.4 - - [01/Jan/2004:00:30:00 +0000] "GET / HTTP/1.0" 200 1)";
    ASSERT_EQ(Map(line, lfNCSACommon), TLineResult::Hit);
    // Moving 00:30 on 1 Jan 2004 back one hour crosses the day, the month and the year, and every
    // part must follow.
    ExpectTime(Hit(), 2003, 12, 31, 23, 30, 0);
    EXPECT_EQ(Hit().DayOfWeek, 3);  // a Wednesday

    // The same text under another offset is read again, not taken from the line before.
    profile.OffsetSign = 1;
    profile.OffsetHour = 2;
    profile.OffsetMinute = 45;
    Begin();
    ASSERT_EQ(Map(line, lfNCSACommon), TLineResult::Hit);
    // Plus 2 hours 45 minutes is 9900 seconds, so 00:30 becomes 03:15 on the same day.
    ExpectTime(Hit(), 2004, 1, 1, 3, 15, 0);
    // Set without a new Begin, the offset still applies to the next line, so it is read at each
    // hit and not fixed when the analysis starts.
    engine.TimeOffset = 0;
    ASSERT_EQ(Map(line, lfNCSACommon), TLineResult::Hit);
    ExpectTime(Hit(), 2004, 1, 1, 0, 30, 0);
}

// AddRecord stores the current hit as a record with indexes into the string tables; the first of
// these lines has a byte count above 32 bits and a 206 status.
TEST_F(Mappers, StoredRecords) {
    const std::string lines[] = {
        R"(10.0.0.1 - - [13/Feb/2003:10:00:00 +0000] "GET /a.html HTTP/1.0" 206 5000000000)",
        R"(host.Example.com - - [13/Feb/2003:10:00:01 +0000] "GET /b.gif HTTP/1.0" 304 -)",
        R"(10.0.0.1 - - [13/Feb/2003:10:00:02 +0000] "GET /c.zip HTTP/1.0" 404 1)",
        R"(HOST.example.com - - [13/Feb/2003:10:00:03 +0000] "GET /a.html HTTP/1.0" 200 1)",
    };
    for (const std::string& line : lines) {
        ASSERT_EQ(Map(line, lfNCSACommon), TLineResult::Hit);
        engine.AddRecord();
    }
    ASSERT_EQ(engine.Records.Count(), 4u);
    const TRecLog& first = engine.Records[0];
    // A freshly added record has VisitId -1.
    EXPECT_EQ(first.VisitId, -1);
    EXPECT_TRUE(engine.HostIPs.empty());
    EXPECT_EQ(first.Bytes, 5000000000);
    EXPECT_TRUE(first.Partial);
    EXPECT_FALSE(first.NotModified);
    EXPECT_TRUE(first.IsPage);
    EXPECT_EQ(first.Kind, 2);
    EXPECT_EQ(engine.Records[1].Kind, 4);
    EXPECT_TRUE(engine.Records[1].NotModified);
    EXPECT_TRUE(engine.Records[2].IsError);
    // Same text, same index; another letter case, another text.
    EXPECT_EQ(engine.Records[2].HostIdx, first.HostIdx);
    // Host texts are compared with their letter case, so the two spellings get two entries, three
    // in all.
    EXPECT_NE(engine.Records[3].HostIdx, engine.Records[1].HostIdx);
    EXPECT_EQ(engine.Records[3].URIIdx, first.URIIdx);
    EXPECT_EQ(TableTexts(engine.HostTable),
              (std::vector<std::string>{"10.0.0.1", "host.Example.com", "HOST.example.com"}));
    // A hit keeps no method index: the table holds the methods in the order hits brought them.
    EXPECT_EQ(TableTexts(engine.MethodTable), (std::vector<std::string>{"GET"}));
    EXPECT_EQ(engine.UserTable.GetString(first.UserIdx), "");
    EXPECT_EQ(engine.ReferrerTable.GetString(first.ReferrerIdx), "");
    // Path and extension are reached through the record list's accessors, not read as fields of
    // the record.
    EXPECT_EQ(engine.PathTable.GetString(engine.Records.PathIdx(engine.Records[2])), "/");
    EXPECT_EQ(engine.ExtTable.GetString(engine.Records.ExtIdx(engine.Records[2])), "zip");
    EXPECT_EQ(first.Time, EncodeDateTime(2003, 2, 13, 10, 0, 0));

    // Clearing empties the records and the tables, so the next record's host index starts again at
    // 0.
    engine.ClearStatistics();
    EXPECT_EQ(engine.Records.Count(), 0u);
    EXPECT_EQ(engine.HostTable.Count(), 0);
    ASSERT_EQ(Map(lines[1], lfNCSACommon), TLineResult::Hit);
    engine.AddRecord();
    EXPECT_EQ(engine.Records.Count(), 1u);
    EXPECT_EQ(engine.Records[0].HostIdx, 0);
    EXPECT_EQ(engine.URITable.GetString(engine.Records[0].URIIdx), "/b.gif");
    // A common-format hit without an agent still puts one empty agent text in the table.
    EXPECT_EQ(TableTexts(engine.AgentTable), (std::vector<std::string>{""}));
}

TEST_F(Mappers, FiltersDecideOnTheCurrentHit) {
    profile.Filters.Add({ftInclude, fiHost, "hosts", "10.1.*", ""});
    profile.Filters.Add({ftExclude, fiURI, "images", "*.gif", ""});
    Begin();
    auto passes = [&](const std::string& host, const std::string& uri) {
        EXPECT_EQ(Map(host + R"( - - [13/Feb/2003:10:00:00 +0000] "GET )" + uri + R"( HTTP/1.0" 200 1)", lfNCSACommon),
                  TLineResult::Hit);
        return engine.PassesFilters();
    };
    EXPECT_FALSE(passes("10.1.2.3", "/a.gif"));
    EXPECT_TRUE(passes("10.1.2.3", "/a.html"));
    EXPECT_FALSE(passes("10.2.0.1", "/a.html"));
    // MatchFilter tests one filter against the last mapped hit, status 200 at 2003-02-13 10:00:00;
    // the status range 200 to 299 takes it in.
    EXPECT_TRUE(engine.MatchFilter({ftInclude, fiStatusRange, "", "200", "299"}));
    EXPECT_FALSE(engine.MatchFilter({ftInclude, fiStatusRange, "", "400", "499"}));
    // A twelve-digit from value does not match, while a fourteen-digit range equal to the hit's
    // second does, so both bounds are inclusive.
    EXPECT_FALSE(engine.MatchFilter({ftInclude, fiDateRange, "", "200302130000", "20030214000000"}));
    EXPECT_TRUE(engine.MatchFilter({ftInclude, fiDateRange, "", "20030213100000", "20030213100000"}));
    // No spider: an exclude filter on the empty spider name drops the hit.
    EXPECT_TRUE(engine.MatchFilter({ftExclude, fiSpider, "", "", ""}));

    // The agent's classes and the cleaned URL as the tables name them, also for a hit whose
    // agent repeats the line before's.
    const std::string line = R"(10.1.2.3 - - [13/Feb/2003:10:00:00 +0000] "GET /shop HTTP/1.0" 200 1 "-" )"
                             R"("Mozilla/5.0 (X11; Linux i686) Firefox/1.5")";
    // The second round repeats the agent of the line before; the classes must still reach the
    // filters.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Map(line, lfNCSACombined), TLineResult::Hit);
        EXPECT_TRUE(engine.MatchFilter({ftInclude, fiBrowser, "", "Firefox", ""}));
        EXPECT_TRUE(engine.MatchFilter({ftInclude, fiOS, "", "Linux", ""}));
        EXPECT_FALSE(engine.MatchFilter({ftInclude, fiSpider, "", "Google", ""}));
        // The URL filter sees the cleaned URL, which for "/shop" falls under "/shop/".
        EXPECT_TRUE(engine.MatchFilter({ftInclude, fiURI, "", "/shop/*", ""}));
    }

    profile.Filters.Clear();
    Begin();
    // With the filters cleared and the analysis begun again, the hit that failed above now passes.
    EXPECT_TRUE(passes("10.2.0.1", "/a.gif"));
}
