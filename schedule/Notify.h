// Desktop notifications through the freedesktop notification service: `notify-send` when it is
// on PATH, else `gdbus`. Without a session bus, or without either program, nothing happens.
#pragma once

#include <string>

namespace salvor {

// Shows summary and body as a critical notification of "Salvor". True when a
// program accepted it. Never throws; waits at most a few seconds.
bool NotifyDesktop(const std::string& summary, const std::string& body);

// A text as a GVariant string literal, for gdbus: in double quotes, with "\" and '"' escaped.
std::string GVariantString(const std::string& utf8);

}  // namespace salvor
