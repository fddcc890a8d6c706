/*
 * Reads a day key in one pass from left to right, then checks that the day exists. The reader
 * holds a position that each successful step moves forward, so the calls must follow the order of
 * the text, and the first step that fails ends the reading with no result.
 */
#include "db/day_key.hpp"

#include <array>

namespace vantrel::mcp::db {
namespace {

// Years beyond this are refused rather than overflowing; no ten-byte key comes near it.
constexpr std::int64_t year_limit = 1'000'000'000;

class KeyReader {
 public:
  explicit KeyReader(std::string_view text) : text_(text) {}

  std::optional<std::int64_t> year() {
    skip_space();
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      const bool negative = text_[pos_++] == '-';
      auto digits = number(text_.size());
      if (!digits) return std::nullopt;
      return negative ? -*digits : *digits;
    }
    // Without a sign the year stops after four digits, so "20240-01-01" reads 2024 and then fails
    // because "0" stands where "-" is expected.
    return number(4);
  }
  std::optional<std::int64_t> one_or_two_digits() {
    skip_space();
    return number(2);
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
  // One or more digits, at most `max_digits` of them.
  std::optional<std::int64_t> number(std::size_t max_digits) {
    std::int64_t value = 0;
    std::size_t count = 0;
    while (pos_ < text_.size() && count < max_digits && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      // Tested after each digit, which keeps the value far below the 64-bit limit however long a
      // signed year is.
      if (value >= year_limit) return std::nullopt;
      ++pos_;
      ++count;
    }
    if (count == 0) return std::nullopt;
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_leap(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::optional<CalendarDay> read_day_key(std::string_view text) {
  KeyReader reader(text);
  const auto year = reader.year();
  if (!year || !reader.literal('-')) return std::nullopt;
  const auto month = reader.one_or_two_digits();
  if (!month || !reader.literal('-')) return std::nullopt;
  const auto day = reader.one_or_two_digits();
  if (!day || !reader.at_end()) return std::nullopt;
  // The month must be in range before it is used as an index into lengths.
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February has 29 days in 2000 and 2024 but 28 in 1900, so "1900-02-29" gives none.
  const int length =
      *month == 2 && is_leap(*year) ? 29 : lengths[static_cast<std::size_t>(*month - 1)];
  if (*day > length) return std::nullopt;
  return CalendarDay{*year, static_cast<int>(*month), static_cast<int>(*day)};
}

}  // namespace vantrel::mcp::db
