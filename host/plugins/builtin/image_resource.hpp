#pragma once

// An image held for a page: the decoded pixels, shared with the menus and tray icons
// that show it.

#include "builtin/resource_table.hpp"
#include "shell/image.hpp"

namespace vantrel::builtin {

class ImageResource final : public Resource {
 public:
  explicit ImageResource(shell::RgbaImage pixels) : pixels_(std::move(pixels)) {}
  std::string_view kind() const override { return "image"; }
  const shell::RgbaImage& pixels() const { return pixels_; }

 private:
  shell::RgbaImage pixels_;
};

}  // namespace vantrel::builtin
