/*
 * Stores and finds day reviews by a date text that goes through normalize_date on every path, for
 * storing, lookup and list bounds alike. Lists come as objects or as JSON text from the same
 * query, and create writes the row and its outbox entry in one transaction before reading the row
 * back.
 */
#include "db/day_reviews.hpp"

#include "db/date_text.hpp"
#include "db/outbox.hpp"
#include "db/rows.hpp"

namespace vantrel::mcp::db {
namespace {

constexpr std::string_view select_reviews = "SELECT id, date, note, created_at FROM day_reviews";
constexpr std::string_view select_review_by_date =
    "SELECT id, date, note, created_at FROM day_reviews WHERE date = ?1 LIMIT 1";
constexpr std::string_view select_review_by_id =
    "SELECT id, date, note, created_at FROM day_reviews WHERE id = ?1";

// The order of the columns is shared with the SELECT texts, column_kinds and
// DayReview::member_names; note and created_at may be null.
DayReview map_review(const rows::RowReader& row) {
  return DayReview{row.text(0), row.text(1), row.optional_text(2), row.optional_text(3)};
}

// The kinds of the selected columns, in the order of DayReview::member_names.
constexpr std::array<rows::ColumnKind, 4> column_kinds{
    rows::ColumnKind::text, rows::ColumnKind::text, rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text};

constexpr std::string_view list_order = " ORDER BY date DESC";

rows::ListQuery list_query(const OptionalText& from, const OptionalText& to) {
  rows::ListQuery query{select_reviews};
  // Normalised dates with four-digit years have one fixed width and run from year to second, so
  // comparing them as text orders them by time. In a UTC zone "2024-03-01" binds
  // "2024-03-01T00:00:00.000Z".
  if (from) query.where("date >= ?{}", normalize_date(*from));
  // The upper bound is the first instant of its day, so it takes in a review stored under that
  // day's normalised text but not one with a later time on that day.
  if (to) query.where("date <= ?{}", normalize_date(*to));
  return query;
}

}  // namespace

std::array<FieldValue, 4> DayReview::values() const {
  return {field(id), field(date), field(note), field(created_at)};
}

std::string DayReview::to_pretty_json() const {
  return record_text(*this);
}

std::string DayReview::list_to_pretty_json(std::span<const DayReview> reviews) {
  return records_text(reviews);
}

namespace day_reviews {

std::optional<DayReview> get_by_date(Connection& connection, std::string_view date) {
  return rows::query_one<DayReview>(connection, select_review_by_date, {normalize_date(date)},
                                    map_review);
}

std::vector<DayReview> list(Connection& connection, const OptionalText& from,
                            const OptionalText& to) {
  return rows::query_list<DayReview>(connection, list_query(from, to), list_order, map_review);
}

std::string list_text(Connection& connection, const OptionalText& from, const OptionalText& to,
                      JsonTarget target) {
  return rows::list_text(connection, list_query(from, to), list_order, DayReview::member_names,
                         column_kinds, target);
}

DayReview create(Connection& connection, std::string_view date, std::string_view note) {
  return rows::in_write_transaction(connection, [&] {
    const std::string id = new_uuid_v4();
    // The date is converted as get_by_date converts it, so the same key finds this row as long as
    // the local zone gives that day the same offset.
    rows::run_change(connection, "INSERT INTO day_reviews (id, date, note) VALUES (?1, ?2, ?3)",
                     {id, normalize_date(date), std::string{note}});
    write_outbox(connection, Table::day_reviews, id, OutboxOp::create);
    // The row just inserted, by its id: a day may already hold an earlier review.
    auto stored = rows::query_one<DayReview>(connection, select_review_by_id, {id}, map_review);
    if (!stored) throw StoreError("Day review not found after insert");
    return *stored;
  });
}

}  // namespace day_reviews
}  // namespace vantrel::mcp::db
