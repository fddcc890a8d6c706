#include "db/date_text.hpp"

#include <time.h>

#include <cstdio>
#include <ctime>
#include <optional>

#include "db/day_key.hpp"

namespace vantrel::mcp::db {
namespace {

struct LocalTime {
  CalendarDay day;
  int seconds_of_day;
};

LocalTime local_time(time_t instant) {
  std::tm local{};
  ::localtime_r(&instant, &local);
  return {{std::int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday},
          local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

long utc_offset(time_t instant) {
  std::tm local{};
  ::localtime_r(&instant, &local);
  return local.tm_gmtoff;
}

// The first instant of the day in the local zone: its midnight with the offset in force
// at that midnight (the earlier one where midnight happens twice), or, where the clock
// skips midnight, the instant of the change.
time_t first_instant(const CalendarDay& day) {
  std::tm midnight{};
  midnight.tm_year = static_cast<int>(day.year - 1900);
  midnight.tm_mon = day.month - 1;
  midnight.tm_mday = day.day;
  const time_t as_utc = ::timegm(&midnight);
  constexpr time_t one_day = 86400;

  std::optional<time_t> found;
  for (time_t probe : {as_utc - one_day, as_utc, as_utc + one_day}) {
    time_t candidate = as_utc - utc_offset(probe);
    LocalTime local = local_time(candidate);
    if (local.day == day && local.seconds_of_day == 0 && (!found || candidate < *found))
      found = candidate;
  }
  if (found) return *found;

  // Midnight does not exist: find the first instant whose local day is this day. No zone
  // is more than 26 hours from UTC, so the bounds lie on either side.
  time_t before = as_utc - 26 * 3600;  // local day earlier than `day`
  time_t after = as_utc + 26 * 3600;   // local day is `day` or later
  while (after - before > 1) {
    time_t middle = before + (after - before) / 2;
    if (local_time(middle).day < day)
      before = middle;
    else
      after = middle;
  }
  return after;
}

std::string format_utc(time_t instant) {
  std::tm utc{};
  ::gmtime_r(&instant, &utc);
  long year = static_cast<long>(utc.tm_year) + 1900;
  char year_text[24];
  if (year < 0)
    std::snprintf(year_text, sizeof year_text, "-%04ld", -year);
  else if (year > 9999)
    std::snprintf(year_text, sizeof year_text, "+%ld", year);
  else
    std::snprintf(year_text, sizeof year_text, "%04ld", year);
  char text[64];
  std::snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02d.000Z", year_text, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace

std::string normalize_date(std::string_view text) {
  std::string input{text};
  if (input.find('T') != std::string::npos) return input;
  auto day = read_day_key(input);
  if (!day) return input;
  ::tzset();  // follow a change of TZ made while the program runs
  return format_utc(first_instant(*day));
}

}  // namespace vantrel::mcp::db
