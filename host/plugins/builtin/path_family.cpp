// The "path" family: path texts and the well-known folders.

#include <filesystem>

#include "builtin/families.hpp"
#include "builtin/path_text.hpp"

namespace vantrel::builtin {
namespace {

// Carries a path_text result over to what a handler returns: the text becomes a JSON string, and a
// failure text passes through unchanged, so its wording is decided in path_text.cpp.
Outcome text_or_error(std::expected<std::string, std::string> result) {
  if (!result) return std::unexpected(result.error());
  return Json(*result);
}

}  // namespace

// Built on the first call and shared by reference afterwards. The two booleans after an argument's
// type say whether it is required and whether null is accepted. Each command name here needs a
// handler under the same name in make_path_plugin, since make_plugin throws std::logic_error on a
// missing or a surplus one.
const FamilySpec& path_family() {
  static const FamilySpec spec{
      "path",
      "Path texts with this platform's meaning (\"/\" separated) and the well-known folders.",
      {
          {"basename",
           {{"path", ArgType::text, true, false, "the path"},
            {"ext", ArgType::text, false, true,
             "a suffix to take off the name when it ends with it"}},
           "a string: the last part of the path",
           "The path's last part. A path without one (\"/\", \"..\") fails."},
          {"dirname",
           {{"path", ArgType::text, true, false, "the path"}},
           "a string: the path without its last part",
           "The folder that holds the path's last part. A path without a folder part fails."},
          {"extname",
           {{"path", ArgType::text, true, false, "the path"}},
           "a string: the extension without its dot",
           "The extension of the path's last part. A name without one, or a hidden file's "
           "leading dot, fails."},
          {"is_absolute",
           {{"path", ArgType::text, true, false, "the path"}},
           "a boolean",
           "Whether the path starts at the root."},
          {"join",
           {{"paths", ArgType::texts, true, false, "the parts, in order"}},
           "a string",
           "The parts joined with \"/\"; an absolute part starts the path afresh."},
          {"normalize",
           {{"path", ArgType::text, true, false, "the path"}},
           "a string",
           "The path with \".\", \"..\" and repeated or closing separators resolved as text; "
           "an empty path gives \".\"."},
          {"resolve",
           {{"paths", ArgType::texts, true, false, "the parts, in order"}},
           "a string: an absolute, normalized path",
           "The parts joined onto the program's working folder, then normalized."},
          {"resolve_directory",
           {{"directory", ArgType::text, true, false,
             "the folder's name: home, temp, cache, config, data, localData, runtime, font, "
             "executable, resource, desktop, document, download, audio, picture, public, "
             "template, video, appCache, appConfig, appData (the database's folder), "
             "appLocalData, appLog"},
            {"path", ArgType::text, false, true, "a path to join onto the folder"}},
           "a string: the folder (joined with `path`)",
           "A well-known folder: the XDG base folders, the user folders named in "
           "user-dirs.dirs, and the program's own folders. A folder this system does not "
           "name fails."},
      }};
  return spec;
}

// Binds each command of path_family() to a small lambda that reads its arguments and calls
// path_text or known_folder. `environment` is taken by value because the handlers run long after
// this function has returned.
host::dispatch::Plugin make_path_plugin(FolderEnvironment environment) {
  using namespace path_text;
  std::map<std::string, Bound> handlers;
  handlers["basename"] = {[](const Args& args) {
    // Held in a local so that the view made from it below stays valid until basename returns.
    // Without `ext` the name is left whole.
    auto ext = args.optional_text("ext");
    return text_or_error(
        basename(args.text("path"), ext ? std::optional<std::string_view>(*ext) : std::nullopt));
  }};
  handlers["dirname"] = {
      [](const Args& args) { return text_or_error(dirname(args.text("path"))); }};
  handlers["extname"] = {
      [](const Args& args) { return text_or_error(extname(args.text("path"))); }};
  handlers["is_absolute"] = {
      [](const Args& args) -> Outcome { return Json(is_absolute(args.text("path"))); }};
  handlers["join"] = {[](const Args& args) -> Outcome { return Json(join(args.texts("paths"))); }};
  handlers["normalize"] = {
      [](const Args& args) -> Outcome { return Json(normalize(args.text("path"))); }};
  handlers["resolve"] = {[](const Args& args) -> Outcome {
    // The error_code form of current_path reports a failure here instead of throwing, so the page
    // gets a failure text.
    std::error_code error;
    // Read anew at each call, so a change of the working folder shows in the next answer.
    auto here = std::filesystem::current_path(error);
    if (error) return std::unexpected("the working folder is unknown: " + error.message());
    // With the working folder "/srv/app", the parts "logs" and "../tmp/" first join to
    // "/srv/app/logs/../tmp/" and come out as "/srv/app/tmp".
    return Json(resolve(here.string(), args.texts("paths")));
  }};
  // The lambda keeps its own copy of `environment`; a reference would dangle once make_path_plugin
  // returns.
  handlers["resolve_directory"] = {[environment](const Args& args) -> Outcome {
    // Fails both for a name that is not in the list and for a folder the system does not name;
    // either text goes to the page as it is.
    auto folder = known_folder(args.text("directory"), environment);
    if (!folder) return std::unexpected(folder.error());
    auto extra = args.optional_text("path");
    // Joined but not normalized: "/home/ana" with "x/../y" stays "/home/ana/x/../y".
    return Json(extra ? join({folder->string(), *extra}) : folder->string());
  }};
  return make_plugin(path_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
