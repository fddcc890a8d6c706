#include "tools/client_params.hpp"
#include "tools/mod.hpp"

namespace vantrel::mcp::tools {

std::vector<ToolEntry> client_tools(const std::shared_ptr<SharedConnection>& shared) {
  std::vector<ToolEntry> tools;
  tools.push_back(tool_entry<ListClientsParams>(
      "list_clients", "List all clients. Optionally filter by name with a search string.",
      [shared](const ListClientsParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          return EscapedText{db::clients::list_text(c, p.search, db::JsonTarget::string_body)};
        });
      }));
  tools.push_back(tool_entry<GetClientParams>(
      "get_client", "Get a single client by their unique ID.",
      [shared](const GetClientParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          const auto client = db::clients::get(c, p.id);
          return client ? client->to_pretty_json() : std::string("Client not found");
        });
      }));
  tools.push_back(tool_entry<CreateClientParams>(
      "create_client", "Create a new client with a name and optional email/company.",
      [shared](const CreateClientParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          return db::clients::create(c, {p.name, p.email, p.company}).to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<UpdateClientParams>(
      "update_client", "Update an existing client. Only provided fields are changed.",
      [shared](const UpdateClientParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          return db::clients::update(c, p.id, {p.name, p.email, p.company}).to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<DeleteClientParams>(
      "delete_client", "Delete a client by ID. This will also remove their associated projects.",
      [shared](const DeleteClientParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          db::clients::remove(c, p.id);
          return deleted_text("Client", p.id);
        });
      }));
  return tools;
}

}  // namespace vantrel::mcp::tools
