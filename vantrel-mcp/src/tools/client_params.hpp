#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

struct ListClientsParams {
  std::optional<std::string> search;
  static constexpr std::string_view record_name = "ListClientsParams";
  static constexpr auto fields() {
    return std::array{optional_text("search", &ListClientsParams::search,
                                    "Optional search string to filter clients by name")};
  }
};

struct GetClientParams {
  std::string id;
  static constexpr std::string_view record_name = "GetClientParams";
  static constexpr auto fields() {
    return std::array{required_text("id", &GetClientParams::id, "The unique ID of the client")};
  }
};

struct CreateClientParams {
  std::string name;
  std::optional<std::string> email;
  std::optional<std::string> company;
  static constexpr std::string_view record_name = "CreateClientParams";
  static constexpr auto fields() {
    return std::array{
        required_text("name", &CreateClientParams::name, "Client name (required)"),
        optional_text("email", &CreateClientParams::email, "Client email address"),
        optional_text("company", &CreateClientParams::company, "Client company name")};
  }
};

struct UpdateClientParams {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> company;
  static constexpr std::string_view record_name = "UpdateClientParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &UpdateClientParams::id, "The unique ID of the client to update"),
        optional_text("name", &UpdateClientParams::name, "New name (leave empty to keep current)"),
        optional_text("email", &UpdateClientParams::email,
                      "New email (leave empty to keep current)"),
        optional_text("company", &UpdateClientParams::company,
                      "New company (leave empty to keep current)")};
  }
};

struct DeleteClientParams {
  std::string id;
  static constexpr std::string_view record_name = "DeleteClientParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &DeleteClientParams::id, "The unique ID of the client to delete")};
  }
};

}  // namespace vantrel::mcp::tools
