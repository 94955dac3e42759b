// Real numbers in the user's locale and the current local time.
#pragma once

#include <string>

namespace salvor {

// The decimal separator of the user's locale (LC_NUMERIC), "," or ".".
char DecimalSeparator();
// General form of a double: at most 15 significant digits, no trailing zeros, no separator for a
// whole number, exponent only when needed; the locale's decimal separator.
std::string FloatToText(double value);
// FloatToText with the given decimal separator.
std::string FloatToTextWith(double value, char separator);
// Reads a real number text written with "," or "."; false when the text is not a number.
bool TextToFloat(const std::string& text, double& value);

// The current local date and time as a date-time value (days since 30/12/1899).
double Now();

}  // namespace salvor
