// asset-pack INPUT_FOLDER OUTPUT.cpp FUNCTION
// Compresses every file of the interface's build folder into the asset table source that
// is compiled into the program. Exits non-zero (failing the build) when a file cannot be
// read or an entry does not decode back to its source.
#include <cstdio>
#include <fstream>

#include "pack.hpp"

int main(int argc, char** argv) {
  using namespace vantrel::tools::asset_pack;
  if (argc != 4) {
    std::fprintf(stderr, "usage: asset-pack INPUT_FOLDER OUTPUT.cpp FUNCTION\n");
    return 2;
  }
  auto table = pack_folder(argv[1]);
  if (!table) {
    std::fprintf(stderr, "asset-pack: %s\n", table.error().c_str());
    return 1;
  }
  if (auto checked = verify(*table); !checked) {
    std::fprintf(stderr, "asset-pack: %s\n", checked.error().c_str());
    return 1;
  }
  const std::string source = emit_cpp(*table, argv[3]);
  const std::string temporary = std::string{argv[2]} + ".tmp";
  {
    std::ofstream out{temporary, std::ios::binary | std::ios::trunc};
    out << source;
    if (!out) {
      std::fprintf(stderr, "asset-pack: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "asset-pack: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("asset-pack: %zu files, %zu script hashes\n", table->files.size(),
              table->script_hashes.size());
  return 0;
}
