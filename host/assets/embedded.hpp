#pragma once

#include "assets/asset_table.hpp"

namespace vantrel::host::assets {

// The interface files compiled into this program: library vantrel_embedded_assets,
// generated at build time from the folder VANTREL_UI_DIST (see host/assets/README.md).
const AssetTable& embedded_assets();

// The small stand-in page of host/assets/fixture-page: library vantrel_fixture_assets,
// used by tests that need known content whatever the interface's build holds.
const AssetTable& fixture_assets();

}  // namespace vantrel::host::assets
