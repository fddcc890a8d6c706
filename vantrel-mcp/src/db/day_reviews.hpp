#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "db/json_text.hpp"
#include "db/json_writer.hpp"

namespace vantrel::mcp::db {

// A row of `day_reviews`.
struct DayReview {
  std::string id;
  std::string date;  // the stored text, normally a normalised day
  OptionalText note{};
  OptionalText created_at{};

  static constexpr std::array<std::string_view, 4> member_names{"id", "date", "note", "created_at"};
  std::array<FieldValue, 4> values() const;
  std::string to_pretty_json() const;
  static std::string list_to_pretty_json(std::span<const DayReview> reviews);

  bool operator==(const DayReview&) const = default;
};

namespace day_reviews {

// The first review stored for the day (its normalised text compared exactly); none also
// when the row cannot be read. Throws only when the lookup cannot be prepared.
std::optional<DayReview> get_by_date(Connection& connection, std::string_view date);

// Reviews with normalise(from) <= date <= normalise(to), each bound when given,
// compared as text; latest date first. Throws StoreError on any failure.
std::vector<DayReview> list(Connection& connection, const OptionalText& from,
                            const OptionalText& to);

// The same list written straight from its rows as DayReview::list_to_pretty_json writes it.
std::string list_text(Connection& connection, const OptionalText& from, const OptionalText& to,
                      JsonTarget target);

// Inserts a review for the day (a second one for the same day is allowed), appends its
// "create" entry and returns the row it inserted.
DayReview create(Connection& connection, std::string_view date, std::string_view note);

}  // namespace day_reviews
}  // namespace vantrel::mcp::db
