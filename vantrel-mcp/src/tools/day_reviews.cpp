#include "tools/day_review_params.hpp"
#include "tools/mod.hpp"

namespace vantrel::mcp::tools {

std::vector<ToolEntry> day_review_tools(const std::shared_ptr<SharedConnection>& shared) {
  std::vector<ToolEntry> tools;
  tools.push_back(tool_entry<GetDayReviewParams>(
      "get_day_review", "Get the day review for a specific date (YYYY-MM-DD, e.g. '2025-06-15').",
      [shared](const GetDayReviewParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          const auto review = db::day_reviews::get_by_date(c, p.date);
          return review ? review->to_pretty_json() : "No review found for " + p.date;
        });
      }));
  tools.push_back(tool_entry<ListDayReviewsParams>(
      "list_day_reviews",
      "List day reviews. Optionally filter by date range (from/to in YYYY-MM-DD format, e.g. "
      "'2025-06-15').",
      [shared](const ListDayReviewsParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          return EscapedText{
              db::day_reviews::list_text(c, p.from, p.to, db::JsonTarget::string_body)};
        });
      }));
  tools.push_back(tool_entry<CreateDayReviewParams>(
      "create_day_review",
      "Create a day review for a specific date. Provide date in YYYY-MM-DD format (e.g. "
      "'2025-06-15') and note content.",
      [shared](const CreateDayReviewParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          return db::day_reviews::create(c, p.date, p.note).to_pretty_json();
        });
      }));
  return tools;
}

}  // namespace vantrel::mcp::tools
