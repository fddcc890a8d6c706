// Day keys become the stored text of that day's local midnight in UTC, with the offset
// in force at that midnight, whatever the offset is when the program runs.
#include "db/date_text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>

namespace db = vantrel::mcp::db;

namespace {

class ZoneGuard {
 public:
  explicit ZoneGuard(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  ~ZoneGuard() {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
};

struct Vector {
  const char* zone;
  const char* input;
  const char* expected;
};

void PrintTo(const Vector& v, std::ostream* out) {
  *out << '"' << v.input << "\" in " << v.zone;
}

// Central European rule: +01:00, summer +02:00 from the last Sunday of March 02:00 to
// the last Sunday of October 03:00.
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";
// Eastern North American rule: -05:00, summer -04:00 (second Sunday of March to first
// Sunday of November, 02:00).
constexpr const char* eastern_us = "EST5EDT,M3.2.0,M11.1.0";
// Summer time starts at midnight, so the clock jumps from 00:00 to 01:00 and that day has
// no midnight; it ends at midnight, repeating the last hour of the day before.
constexpr const char* midnight_change = "<-03>3<-02>,M10.3.0/0,M2.3.0/0";

class NormalizeDate : public ::testing::TestWithParam<Vector> {};

TEST_P(NormalizeDate, GivesTheStoredText) {
  const Vector& v = GetParam();
  ZoneGuard zone{v.zone};
  EXPECT_EQ(db::normalize_date(v.input), v.expected) << v.zone << " " << v.input;
}

INSTANTIATE_TEST_SUITE_P(
    FixedOffsets, NormalizeDate,
    ::testing::Values(Vector{"UTC0", "2025-06-15", "2025-06-15T00:00:00.000Z"},
                      Vector{"<+02>-2", "2025-06-15", "2025-06-14T22:00:00.000Z"},
                      Vector{"<-05>5", "2025-06-15", "2025-06-15T05:00:00.000Z"},
                      Vector{"<+0530>-5:30", "2025-06-15", "2025-06-14T18:30:00.000Z"},
                      Vector{"<+02>-2", "2025-01-01", "2024-12-31T22:00:00.000Z"},
                      Vector{"<+02>-2", "2024-02-29", "2024-02-28T22:00:00.000Z"}));

INSTANTIATE_TEST_SUITE_P(
    UnchangedTexts, NormalizeDate,
    ::testing::Values(Vector{"<+02>-2", "2025-06-15T10:00:00Z", "2025-06-15T10:00:00Z"},
                      Vector{"<+02>-2", "2025-06-14T22:00:00.000Z", "2025-06-14T22:00:00.000Z"},
                      Vector{"<+02>-2", "T", "T"}, Vector{"<+02>-2", "", ""},
                      Vector{"<+02>-2", "tomorrow", "tomorrow"},
                      Vector{"<+02>-2", "2025/06/15", "2025/06/15"},
                      Vector{"<+02>-2", "2025-02-30", "2025-02-30"},
                      Vector{"<+02>-2", "2100-02-29", "2100-02-29"},
                      Vector{"<+02>-2", "2025-13-01", "2025-13-01"},
                      Vector{"<+02>-2", "2025-00-10", "2025-00-10"},
                      Vector{"<+02>-2", "2025-06-15 ", "2025-06-15 "},
                      Vector{"<+02>-2", "2025-06-15t", "2025-06-15t"},
                      Vector{"<+02>-2", "2025-06-15x10", "2025-06-15x10"}));

// The day-key reader takes what the tools' date rule takes: one-digit months and days,
// signed years, white space before each number.
INSTANTIATE_TEST_SUITE_P(
    LenientForms, NormalizeDate,
    ::testing::Values(Vector{"<+02>-2", "2025-6-5", "2025-06-04T22:00:00.000Z"},
                      Vector{"<+02>-2", "2025-06-5", "2025-06-04T22:00:00.000Z"},
                      Vector{"<+02>-2", "+2025-6-15", "2025-06-14T22:00:00.000Z"},
                      Vector{"<+02>-2", "2025-6- 15", "2025-06-14T22:00:00.000Z"},
                      Vector{"<+02>-2", "-0001-6-15", "-0001-06-14T22:00:00.000Z"},
                      Vector{"UTC0", "+10000-1-1", "+10000-01-01T00:00:00.000Z"},
                      Vector{"UTC0", "+99999999999999999999-1-1", "+99999999999999999999-1-1"},
                      Vector{"UTC0", "2025 -6-15", "2025 -6-15"},
                      Vector{"UTC0", "+ 2025-6-15", "+ 2025-6-15"}));

// Each day with its own midnight's offset: the interface stores the same texts.
INSTANTIATE_TEST_SUITE_P(
    DaylightSavingChanges, NormalizeDate,
    ::testing::Values(
        Vector{central_europe, "2025-01-15", "2025-01-14T23:00:00.000Z"},
        Vector{central_europe, "2025-06-15", "2025-06-14T22:00:00.000Z"},
        Vector{central_europe, "2025-03-30", "2025-03-29T23:00:00.000Z"},  // change day
        Vector{central_europe, "2025-03-31", "2025-03-30T22:00:00.000Z"},
        Vector{central_europe, "2025-10-26", "2025-10-25T22:00:00.000Z"},  // change day
        Vector{central_europe, "2025-10-27", "2025-10-26T23:00:00.000Z"},
        Vector{eastern_us, "2025-03-09", "2025-03-09T05:00:00.000Z"},
        Vector{eastern_us, "2025-03-10", "2025-03-10T04:00:00.000Z"},
        Vector{eastern_us, "2025-11-02", "2025-11-02T04:00:00.000Z"},
        Vector{eastern_us, "2025-11-03", "2025-11-03T05:00:00.000Z"}));

INSTANTIATE_TEST_SUITE_P(
    MidnightChanges, NormalizeDate,
    ::testing::Values(
        Vector{midnight_change, "2025-10-18", "2025-10-18T03:00:00.000Z"},
        // 00:00 does not exist; the day begins at 01:00 local, the instant of the change.
        Vector{midnight_change, "2025-10-19", "2025-10-19T03:00:00.000Z"},
        Vector{midnight_change, "2025-10-20", "2025-10-20T02:00:00.000Z"},
        Vector{midnight_change, "2025-02-15", "2025-02-15T02:00:00.000Z"},
        // Midnight at the end of summer time falls back to 23:00 of the day before;
        // 00:00 of this day comes once, with the winter offset.
        Vector{midnight_change, "2025-02-16", "2025-02-16T03:00:00.000Z"}));

}  // namespace
