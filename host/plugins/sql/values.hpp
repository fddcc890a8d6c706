#pragma once

// How page values become statement parameters and how result rows become JSON.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "vantrel/sqlite.hpp"

namespace vantrel::host::sql {

// Binds `values` to the statement's parameters: "$N" and "?N" take the N-th value, a
// bare "?" the next value counted over the bare ones. Parameters are visited in the
// statement's order; the first whose number exceeds the values given is left unbound,
// and so is every one after it (SQLite reads them as NULL). Null binds NULL, a string
// TEXT, a number REAL, and booleans, arrays and objects their compact JSON text.
// Named parameters (":x", "@x", "$x") are refused with their fixed texts.
std::expected<void, std::string> bind_values(sqlite::Statement& statement,
                                             const nlohmann::ordered_json& values);

// The current row as an object: one member per column name in column order (a repeated
// name keeps the first place and the last value), each value by its storage class.
nlohmann::ordered_json row_to_json(const sqlite::Statement& statement);

}  // namespace vantrel::host::sql
