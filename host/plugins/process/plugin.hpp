#pragma once

// The plug-in "process": exit and restart, both run on the main thread.

#include <memory>

#include "dispatch/dispatcher.hpp"
#include "process/process_control.hpp"

namespace vantrel::process {

host::dispatch::Plugin make_plugin(std::shared_ptr<ProcessControl> control);

}  // namespace vantrel::process
