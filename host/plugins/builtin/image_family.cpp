// The "image" family: images held by the host, from pixels, encoded bytes or a file.

#include "builtin/families.hpp"
#include "builtin/image_resource.hpp"

namespace vantrel::builtin {
namespace {

// Longest side that `new` accepts. At the limit the pixels take 16384 × 16384 × 4 = 1073741824
// bytes. The command table and the range failure spell the number out as text, so they have to
// change with it.
constexpr std::size_t kMaxSide = 16384;

constexpr ArgSpec kRid{"rid", ArgType::id, true, false, "the image's id"};

// Shared last step of the commands that make an image. A failed decode or load passes its error
// text on and leaves the table as it was. Otherwise the pixels move into an ImageResource kept for
// the calling window, and its new id is the command's result.
Outcome hold(ResourceTable& table, const Args& args,
             std::expected<shell::RgbaImage, std::string> image) {
  if (!image) return std::unexpected(image.error());
  return Json(table.add(args.call().caller.window_label,
                        std::make_shared<ImageResource>(std::move(*image))));
}

}  // namespace

const FamilySpec& image_family() {
  static const FamilySpec spec{
      "image",
      "Images held by the host under an id (release it with `plugin:resources|close`). Encoded "
      "images are decoded by GdkPixbuf: PNG, JPEG, GIF, BMP, ICO and the other formats its "
      "loaders know.",
      {
          {"new",
           {{"rgba", ArgType::bytes, true, false,
             "width × height pixels, 4 bytes each, row by row"},
            {"width", ArgType::integer, true, false, "1 to 16384"},
            {"height", ArgType::integer, true, false, "1 to 16384"}},
           "a number: the image's id",
           "An image from raw pixels; `rgba` must hold exactly width × height × 4 bytes."},
          {"from_bytes",
           {{"bytes", ArgType::bytes, true, false, "the encoded image file's bytes"}},
           "a number: the image's id",
           "An image decoded from a file's bytes."},
          {"from_path",
           {{"path", ArgType::text, true, false, "the image file"}},
           "a number: the image's id",
           "An image decoded from a file."},
          {"rgba",
           {kRid},
           "an array of bytes: the pixels, 4 bytes each, row by row",
           "The pixels."},
          {"size", {kRid}, "`{\"width\", \"height\"}`", "The image's size in pixels."},
      }};
  return spec;
}

// Each handler that needs the table captures its own shared pointer to it, so the table lives at
// least as long as the handlers do.
host::dispatch::Plugin make_image_plugin(std::shared_ptr<ResourceTable> table) {
  std::map<std::string, Bound> handlers;
  handlers["new"] = {[table](const Args& args) -> Outcome {
    const auto width = args.integer("width"), height = args.integer("height");
    // Zero and negative sides fail here, so the size_t casts below never meet a negative number.
    for (auto [name, side] : {std::pair{"width", width}, std::pair{"height", height}})
      if (side < 1 || static_cast<std::size_t>(side) > kMaxSide)
        return std::unexpected(args.invalid(name, "1 to 16384"));
    shell::RgbaImage image{width, height, args.bytes("rgba")};
    // A 2 × 3 image needs 2 × 3 × 4 = 24 bytes. A buffer of 23 or 25 fails, and the text gives
    // both the wanted and the actual count.
    const auto wanted = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (image.rgba.size() != wanted)
      return std::unexpected(args.invalid("rgba", std::to_string(wanted) +
                                                      " bytes (width × height × 4), got " +
                                                      std::to_string(image.rgba.size())));
    return hold(*table, args, std::move(image));
  }};
  handlers["from_bytes"] = {[table](const Args& args) -> Outcome {
    // The decoder's result goes to hold() unopened, which deals with success and failure alike.
    auto bytes = args.bytes("bytes");
    return hold(*table, args, shell::decode_image(bytes));
  }};
  handlers["from_path"] = {[table](const Args& args) -> Outcome {
    return hold(*table, args, shell::load_image(args.text("path")));
  }};
  handlers["rgba"] = {[table](const Args& args) -> Outcome {
    auto image =
        table->get<ImageResource>(args.call().caller.window_label, args.id("rid"), "an image");
    if (!image) return std::unexpected(image.error());
    // The whole buffer goes into the answer: a 100 × 100 image gives 40000 bytes.
    return Json((*image)->pixels().rgba);
  }};
  handlers["size"] = {[table](const Args& args) -> Outcome {
    auto image =
        table->get<ImageResource>(args.call().caller.window_label, args.id("rid"), "an image");
    if (!image) return std::unexpected(image.error());
    return Json({{"width", (*image)->pixels().width}, {"height", (*image)->pixels().height}});
  }};
  return make_plugin(image_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
