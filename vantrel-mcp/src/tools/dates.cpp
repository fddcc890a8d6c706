#include "tools/dates.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace vantrel::mcp::tools {

namespace {

class DayReader {
 public:
  explicit DayReader(std::string_view text) : text_(text) {}

  std::optional<std::int64_t> year() {
    skip_space();
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      const bool negative = text_[pos_++] == '-';
      auto digits = number(1, text_.size());
      if (!digits) return std::nullopt;
      return negative ? -*digits : *digits;
    }
    return number(1, 4);
  }
  std::optional<std::int64_t> two_digits() {
    skip_space();
    return number(1, 2);
  }
  bool literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool at_end() const { return pos_ == text_.size(); }

 private:
  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || (text_[pos_] >= '\t' && text_[pos_] <= '\r'))) {
      ++pos_;
    }
  }
  std::optional<std::int64_t> number(std::size_t min_digits, std::size_t max_digits) {
    std::int64_t value = 0;
    std::size_t count = 0;
    while (pos_ < text_.size() && count < max_digits && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    if (count < min_digits) return std::nullopt;
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_leap(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool is_real_day(std::string_view value) {
  if (value.size() != 10) return false;
  DayReader reader(value);
  const auto year = reader.year();
  if (!year || !reader.literal('-')) return false;
  const auto month = reader.two_digits();
  if (!month || !reader.literal('-')) return false;
  const auto day = reader.two_digits();
  if (!day || !reader.at_end()) return false;
  if (*month < 1 || *month > 12 || *day < 1) return false;
  constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const std::int64_t length = *month == 2 && is_leap(*year) ? 29 : lengths[*month - 1];
  return *day <= length;
}

}  // namespace

std::optional<std::string> validate_date(std::string_view field, std::string_view value) {
  if (is_real_day(value)) return std::nullopt;
  return "Invalid '" + std::string(field) + "': got '" + std::string(value) +
         "'. Dates MUST be in YYYY-MM-DD format (e.g. '2025-06-15'). Do not include time or "
         "timezone.";
}

std::string today() {
  tzset();  // follow a change of the zone setting while running
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace vantrel::mcp::tools
