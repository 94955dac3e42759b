// General routines: text, number and flag routines, month and day names (Portuguese, or the
// installed catalogue's) and date patterns, program directory, directory creation and temporary
// files. Texts are UTF-8; positions are 1-based byte positions, as the routines count them.
// Stateless, except for the name tables that InstallPortugueseNames fills once at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

// --- Text and number routines ---------------------------------------------------------------

// Mode 1 strips ch at the start, 2 at the end, 3 both, 4 deletes it everywhere; other modes
// return the text unchanged.
std::string TrimChar(int mode, const std::string& text, char ch);
// PadTextWith with a blank.
std::string PadText(int mode, const std::string& text, int width);
// Mode 1 left-justifies (cutting to width), 2 right-justifies (keeping the last width
// characters), 3 and 4 centre (the odd fill to the right, a longer text kept whole).
std::string PadTextWith(int mode, const std::string& text, int width, char fill);
// Decimal value of the trimmed text; empty or all blanks give 0; a text that is not an integer
// throws TConvertError "'%s' is not a valid integer value".
int32_t TextToInt(const std::string& text);
std::string IntToText(int64_t value);
// The four bytes of value, least significant first.
std::string IntToRawText(int32_t value);
// Inverse of IntToRawText: the first four characters of text (which must hold at least four).
int32_t RawTextToInt(const std::string& text);
// (value and mask) = mask.
bool HasFlags(int32_t value, int32_t mask);
// Last 1-based position at or before start (0 = from the end) where sub begins; 0 when none.
int LastPos(const std::string& text, const std::string& sub, int start);
// Code 10002: the value with no decimals, no sign, thousands grouped with ",".
std::string FormatValue(const std::string& value, int code);

// --- Date and time routines -----------------------------------------------------------------

// Fills the month and day names used by FormatDatePattern: the Portuguese ones, or their
// translation when a catalogue is installed (install it first).
void InstallPortugueseNames();
// Writes a date-time value with the pattern letters d dd ddd dddd m mm mmm mmmm yy yyyy h hh n
// nn s ss (m after h means minutes); any other character is copied.
std::string FormatDatePattern(const std::string& pattern, double value);

// Calendar conversions of date-time values (days since 30/12/1899, fraction = time of day), for
// the years 1 .. 9999. EncodeDateTime throws TConvertError "Invalid argument to date encode" (or
// "time encode") for a date or time that does not exist; DecodeDateTime brings a value outside
// those years (or not a number) to the nearest end of the range.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second);
// Day of the week, 1 = Sunday.
int DayOfWeek(double value);
// Packed DOS date-time (date high 16 bits, time low 16 bits, 2-second steps) <-> date-time value.
// Fields out of range are brought into range; values outside 1980 .. 2107 are clamped to it.
double DosTimeToDateTime(int32_t dos_time);
int32_t DateTimeToDosTime(double value);

// --- Path, file and disk routines -----------------------------------------------------------

// Directory of the running program, without a trailing separator.
std::string ProgramDirectory();
// True when the path names an existing directory (one trailing separator ignored).
bool IsDirectory(const std::string& path);
// Creates every missing level of path; throws TFileError on the first level that fails.
void MakePath(const std::string& path);
// The system's temporary directory with its trailing separator, or "".
std::string TempDirectory();
// A new, empty, uniquely named file in dir (TempDirectory when empty) named from the first three
// characters of prefix; returns its full name, or "" when it cannot be made.
std::string MakeTempFileName(const std::string& dir, const std::string& prefix);

}  // namespace salvor
