#pragma once

// Updater settings for a test against the local HTTPS host: its manifest address, the
// test's signing key, version 0.1.3 on a Windows NSIS platform. The host's authority is
// not trusted here; a test that needs it sets `ca_file`.

#include <string>
#include <utility>

#include "https_server.hpp"
#include "signing.hpp"
#include "updater/updater.hpp"

namespace vantrel::updater::testing {

inline UpdaterSettings settings_for(const HttpsServer& server, const MinisignKey& key,
                                    std::string product) {
  UpdaterSettings settings;
  settings.endpoints = {server.url("/latest.json")};
  settings.pubkey = key.public_key_base64();
  settings.current_version = "0.1.3";
  settings.product_name = std::move(product);
  settings.platform = {"windows", "x86_64", "nsis"};
  return settings;
}

}  // namespace vantrel::updater::testing
