/*
 * Checks CutVisits against a plain sort-based cut over hand-made edge cases, a short log with one
 * host outside the table, and a random log. Each case's hits are turned into records twice: once
 * for ReferenceCut, once per run of CutVisits. CutVisits runs on 1 and 8 threads with parts of 1,
 * 3 and 2^20 hits, so visits cross part boundaries or stay in one part. Every run must return the
 * same visit count and give each record, by its index, the same visit id, duration and entry and
 * exit flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/LogConvert_visits.h"

using namespace brindle;

namespace {

struct THit {
    std::int32_t Host;
    TSeconds Time;
    // The default Kind 2 means a hit written as {host, time} can be marked entry or exit; only
    // Kind 2 hits are ever picked for that.
    std::uint8_t Kind = 2;
};

struct TCase {
    std::string Name;
    // Passed to CutVisits as the host count; some cases give hosts outside 0..Hosts-1 (5, -3, 7
    // with Hosts 2) on purpose.
    std::size_t Hosts;
    TSeconds Session;
    std::vector<THit> Hits;
};

// Records keep the hits' order, so record i is hit i; the comparison of visits depends on that.
TLstRecLog RecordsOf(const std::vector<THit>& hits) {
    TLstRecLog records;
    for (const THit& hit : hits) {
        TRecLog rec;
        rec.HostIdx = hit.Host;
        rec.Time = hit.Time;
        rec.Kind = hit.Kind;
        records.Add(rec);
    }
    return records;
}

// The plain way: every hit in host, time, reading order, a visit opened by a new host or a
// gap longer than the session.
std::int32_t ReferenceCut(TLstRecLog& records, TSeconds session) {
    std::vector<std::size_t> order(records.Count());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const TRecLog& x = records.Stored(a);
        const TRecLog& y = records.Stored(b);
        // The index breaks ties of equal host and time, so equal hits keep reading order and visit
        // ids come out the same on every run.
        return std::tie(x.HostIdx, x.Time, a) < std::tie(y.HostIdx, y.Time, b);
    });
    std::int32_t id = 0;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i + 1;
        const TRecLog& first = records.Stored(order[i]);
        // A hit stays in the visit while its host matches and its gap to the previous hit is at
        // most Session. With session 1800 and times 0, 1800, 3601, the 1800 gap joins and 1801
        // breaks, giving two visits.
        while (end < order.size()) {
            const TRecLog& prev = records.Stored(order[end - 1]);
            const TRecLog& next = records.Stored(order[end]);
            if (next.HostIdx != first.HostIdx || next.Time - prev.Time > session) break;
            ++end;
        }
        // Ids start at 1 and follow host, then time order, so the last id is the visit count.
        ++id;
        // A visit longer than 68 years reads as the longest a 32-bit duration holds.
        const TSeconds length = std::min<TSeconds>(records.Stored(order[end - 1]).Time - first.Time,
                                                   std::numeric_limits<std::int32_t>::max());
        // order.size() means no Kind 2 hit was seen; a visit without one gets neither flag.
        std::size_t entry = order.size(), exit = order.size();
        for (std::size_t k = i; k < end; ++k) {
            TRecLog& rec = records.Stored(order[k]);
            rec.VisitId = id;
            rec.VisitDuration = static_cast<std::int32_t>(length);
            if (rec.Kind == 2) {
                if (entry == order.size()) entry = order[k];
                exit = order[k];
            }
        }
        if (entry < order.size()) records.Stored(entry).IsEntry = 1;
        if (exit < order.size()) records.Stored(exit).IsExit = 1;
        i = end;
    }
    return id;
}

// Compares only the four fields the cut writes.
void ExpectSameVisits(const TLstRecLog& expected, const TLstRecLog& actual, const std::string& what) {
    ASSERT_EQ(expected.Count(), actual.Count()) << what;
    for (std::size_t i = 0; i < expected.Count(); ++i) {
        const TRecLog& e = expected.Stored(i);
        const TRecLog& a = actual.Stored(i);
        EXPECT_EQ(e.VisitId, a.VisitId) << what << ", hit " << i;
        EXPECT_EQ(e.VisitDuration, a.VisitDuration) << what << ", hit " << i;
        EXPECT_EQ(e.IsEntry, a.IsEntry) << what << ", hit " << i;
        EXPECT_EQ(e.IsExit, a.IsExit) << what << ", hit " << i;
    }
}

// Cuts Case on one thread in one part, and on one and eight threads in parts as small as
// one hit, and compares every record with the plain cut.
void CheckCase(const TCase& c) {
    TLstRecLog expected = RecordsOf(c.Hits);
    const std::int32_t visits = ReferenceCut(expected, c.Session);
    // Part sizes 1 and 3 force visits to span parts; 1 << 20 keeps any case here in one part.
    for (const std::size_t threads : {1, 8}) {
        for (const std::size_t perPart : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            TLstRecLog records = RecordsOf(c.Hits);
            const std::string what =
                c.Name + " on " + std::to_string(threads) + " threads, " + std::to_string(perPart) + " hits a part";
            EXPECT_EQ(CutVisits(records, c.Hosts, {.Session = c.Session, .Threads = threads, .HitsPerPart = perPart}),
                      visits)
                << what;
            ExpectSameVisits(expected, records, what);
        }
    }
}

}  // namespace

TEST(VisitCut, EdgeCasesAgreeWithThePlainCutOnAnyThreads) {
    constexpr TSeconds kSession = 1800;
    const std::vector<TCase> cases = {
        {"empty log", 4, kSession, {}},
        {"one hit", 1, kSession, {{0, 100}}},
        {"one host", 1, kSession, {{0, 100}, {0, 200, 4}, {0, 5000}, {0, 5100, 3}, {0, 9000, 4}}},
        {"same instant", 2, kSession, {{1, 50, 4}, {0, 50}, {1, 50}, {0, 50, 4}, {1, 50}, {0, 50}}},
        {"gap of exactly the session", 1, kSession, {{0, 0}, {0, kSession}, {0, 2 * kSession + 1}}},
        {"session of zero", 2, 0, {{0, 10}, {0, 10}, {0, 11}, {1, 11}, {1, 11}, {0, 12}}},
        {"out of time order",
         3,
         kSession,
         {{2, 9000}, {0, 5000}, {2, 100}, {1, 7}, {0, 4000}, {2, 9000, 4}, {0, 10}, {1, 3}, {2, 50}}},
        {"hosts out of table", 2, kSession, {{5, 100}, {-3, 100}, {1, 100}, {5, 50}, {-3, 9000}, {0, 1}, {7, 0}}},
        {"one host between many",
         6,
         kSession,
         {{0, 1}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 1}, {3, 9000}, {5, 1}, {3, 0}, {3, 0, 4}, {1, 2}}},
        {"images only", 2, kSession, {{0, 1, 4}, {1, 2, 4}, {0, 3, 3}}},
        {"longest duration", 1, TSeconds{1} << 40, {{0, 0}, {0, TSeconds{1} << 36}}},
    };
    // Each case gets its own reference cut and six CutVisits runs.
    for (const TCase& c : cases) CheckCase(c);
}

// Long enough for the grouping by host to count in parts, with the one host out of the table
// in the last part only.
TEST(VisitCut, HostOutOfTableInOnePartAgreesWithThePlainCut) {
    TCase c{"host out of table in the last part", 2, 1800, {}};
    // Hosts alternate 0 and 1, and times step back now and then: i = 1 gives 600 - 900 = -300,
    // before i = 0.
    for (int i = 0; i < 40; ++i) c.Hits.push_back({i % 2, static_cast<TSeconds>(i * 600 - (i % 3) * 900)});
    // Host 9 is outside the two-host table, and hit 37 falls in the last part even at three hits a
    // part.
    c.Hits[37].Host = 9;
    CheckCase(c);
}

TEST(VisitCut, RandomLogAgreesWithThePlainCutOnAnyThreads) {
    std::mt19937 random(11);
    TCase c{"random log", 300, 1800, {}};
    for (int i = 0; i < 20000; ++i) {
        // A few hosts take most hits, as crawlers do; times are mostly in order.
        const auto host = static_cast<std::int32_t>(random() % 4 == 0 ? random() % 300 : random() % 5);
        // Half the hits add up to 3999 seconds to a steadily rising time, so neighbours swap order
        // and gaps pass the session.
        const TSeconds time = i * 7 + static_cast<TSeconds>(random() % 4000) * (random() % 2);
        // Kind is 2, 3 or 4.
        c.Hits.push_back({host, time, static_cast<std::uint8_t>(random() % 3 + 2)});
    }
    CheckCase(c);
}
