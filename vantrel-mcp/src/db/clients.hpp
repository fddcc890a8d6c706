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

// A row of `clients`.
struct Client {
  std::string id;
  std::string name;
  OptionalText email{};
  OptionalText company{};
  std::string created_at;
  std::string updated_at;

  static constexpr std::array<std::string_view, 6> member_names{
      "id", "name", "email", "company", "created_at", "updated_at"};
  std::array<FieldValue, 6> values() const;
  std::string to_pretty_json() const;
  static std::string list_to_pretty_json(std::span<const Client> clients);

  bool operator==(const Client&) const = default;
};

struct NewClient {
  std::string name;
  OptionalText email{};
  OptionalText company{};
};

// Absent fields keep their stored value; a given one (the empty text too) replaces it.
struct ClientChanges {
  OptionalText name{};
  OptionalText email{};
  OptionalText company{};
};

namespace clients {

// Clients whose name matches LIKE '%search%' (when a search is given, the empty text
// too), newest first. Throws StoreError on any failure, a row that does not map included.
std::vector<Client> list(Connection& connection, const OptionalText& search);

// The same list written straight from its rows as Client::list_to_pretty_json writes it.
std::string list_text(Connection& connection, const OptionalText& search, JsonTarget target);

// The client with this id; none also when the row cannot be read. Throws StoreError only
// when the lookup cannot be prepared (for example a missing table).
std::optional<Client> get(Connection& connection, std::string_view id);

// Inserts a client with a new id, appends its "create" entry and returns it as stored.
Client create(Connection& connection, const NewClient& fields);

// Throws StoreError("Client not found") when no client has the id; sets updated_at.
Client update(Connection& connection, std::string_view id, const ClientChanges& changes);

// Appends the "delete" entry and deletes the row; an unknown id succeeds. A client still
// named by a project is refused ("FOREIGN KEY constraint failed") and nothing is written.
void remove(Connection& connection, std::string_view id);

}  // namespace clients
}  // namespace vantrel::mcp::db
