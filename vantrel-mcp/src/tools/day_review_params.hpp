#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

inline constexpr std::string_view review_day_description =
    "Date in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be exactly 10 characters: four-digit "
    "year, dash, two-digit month, dash, two-digit day.";

struct GetDayReviewParams {
  std::string date;
  static constexpr std::string_view record_name = "GetDayReviewParams";
  static constexpr auto fields() {
    return std::array{required_date("date", &GetDayReviewParams::date, review_day_description)};
  }
};

struct ListDayReviewsParams {
  std::optional<std::string> from;
  std::optional<std::string> to;
  static constexpr std::string_view record_name = "ListDayReviewsParams";
  static constexpr auto fields() {
    return std::array{
        optional_date("from", &ListDayReviewsParams::from,
                      "Start date (inclusive) in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be "
                      "exactly 10 characters."),
        optional_date("to", &ListDayReviewsParams::to,
                      "End date (inclusive) in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be "
                      "exactly 10 characters.")};
  }
};

struct CreateDayReviewParams {
  std::string date;
  std::string note;
  static constexpr std::string_view record_name = "CreateDayReviewParams";
  static constexpr auto fields() {
    return std::array{required_date("date", &CreateDayReviewParams::date, review_day_description),
                      required_text("note", &CreateDayReviewParams::note, "Review note content")};
  }
};

}  // namespace vantrel::mcp::tools
