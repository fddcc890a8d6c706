#pragma once

// Driving the window from a WebDriver test. Only builds configured with
// VANTREL_WEBDRIVER=ON (never a normal or installed build) can be driven: there, when
// WebKitWebDriver starts the program, its session gets the window's one web view. Every
// other build closes WebKit's remote inspector, so nothing outside can reach the page.

#include <webkit2/webkit2.h>

namespace vantrel::shell {

// True when this build allows automation and a WebDriver server started the program.
bool started_by_driver();

// Before any web context exists: normal builds turn off WebKit's remote inspector
// (which a variable in the environment would otherwise open).
void close_remote_inspection();

// Allows automation on `context` and hands `view` (made controlled by automation) to the
// driver's session when it asks for a browsing context. Does nothing unless
// started_by_driver().
void hand_view_to_driver(WebKitWebContext* context, WebKitWebView* view);

}  // namespace vantrel::shell
