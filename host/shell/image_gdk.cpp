// Image decoding through GdkPixbuf.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <memory>

#include "shell/image.hpp"

namespace vantrel::shell {
namespace {

// Gives up one reference, so it fits only objects whose reference the holder owns.
struct Unref {
  void operator()(void* object) const noexcept {
    if (object != nullptr) g_object_unref(object);
  }
};
// Needs no null check, since unique_ptr does not call its deleter for null.
struct FreeError {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
using ErrorRef = std::unique_ptr<GError, FreeError>;

// The pixbuf's pixels as tightly packed RGBA, whatever its channels and row stride.
RgbaImage to_rgba(GdkPixbuf* source) {
  // Makes a new pixbuf even when the source has alpha, which is then kept; otherwise the added
  // alpha is fully opaque. The source stays with the caller.
  std::unique_ptr<GdkPixbuf, Unref> with_alpha(gdk_pixbuf_add_alpha(source, FALSE, 0, 0, 0));
  GdkPixbuf* pixbuf = with_alpha.get();
  RgbaImage image;
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  const auto row = static_cast<std::size_t>(image.width) * 4;
  // Rows in a pixbuf may be padded. At width 3 a row is 12 bytes; with a stride of 16, row 1 is
  // read from byte 16 and written at byte 12. Copying only the row's bytes also avoids reading
  // past the last row, which may lack padding.
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(row * static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y)
    std::memcpy(image.rgba.data() + y * row, pixels + y * stride, row);
  return image;
}

}  // namespace

std::expected<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<GdkPixbufLoader, Unref> loader(gdk_pixbuf_loader_new());
  GError* raw = nullptr;
  // The loader takes the data in pieces, so a successful write does not prove the image complete;
  // a truncated one may only be reported by the close.
  bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw) != FALSE;
  ErrorRef write_error(raw);
  raw = nullptr;
  // Closed in every case, so that the loader is finished before it goes.
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw : nullptr) != FALSE;
  ErrorRef close_error(raw);
  // The write error wins because it came first; after a failed write the close was given nowhere
  // to store another.
  GError* failure = write_error ? write_error.get() : close_error.get();
  if (!written || !closed || failure != nullptr)
    return std::unexpected("could not decode the image: " +
                           std::string(failure != nullptr ? failure->message : "unknown format"));
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (pixbuf == nullptr)
    return std::unexpected(std::string("could not decode the image: no image"));
  // The pixels are copied before the loader is released and takes its pixbuf with it.
  return to_rgba(pixbuf);
}

std::expected<RgbaImage, std::string> load_image(const std::filesystem::path& file) {
  GError* raw = nullptr;
  // Unlike the loader's pixbuf, this one comes with a reference of its own, which the unique_ptr
  // drops.
  std::unique_ptr<GdkPixbuf, Unref> pixbuf(gdk_pixbuf_new_from_file(file.c_str(), &raw));
  ErrorRef error(raw);
  if (!pixbuf)
    return std::unexpected("could not read the image `" + file.string() +
                           "`: " + (error ? error->message : "unknown error"));
  return to_rgba(pixbuf.get());
}

}  // namespace vantrel::shell
