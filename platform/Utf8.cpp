// UTF-8 decoding and validation.
#include "platform/Utf8.h"

#include <cstdio>

#include "platform/Errors.h"

namespace salvor {

// Precondition: pos < s.size(), since the lead byte is read unchecked. Lead bytes C0 and C1
// (always overlong) and F5 to FF (beyond U+10FFFF) fail at once. Example: E2 82 AC gives more=2
// and cp=2, then 0x82, then 0x20AC, which is at least min 0x800, so it is accepted.
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(s[pos++]);
  int more;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  const size_t start = pos;
  for (int i = 0; i < more; ++i) {
    if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) {
      // Stops at the lead byte's successor, so a truncated sequence consumes one byte only.
      pos = start;
      return false;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos]) & 0x3F);
    ++pos;
  }
  // min rejects overlong forms: E0 80 80 decodes to 0, below 0x800, and fails.
  if (cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) return true;
  pos = start;
  return false;
}

// Advances exactly one byte on failure, so a lone E9 gives 0xDC00 + 0xE9 = 0xDCE9 and decoding
// resumes at the next byte.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const size_t start = pos;
  char32_t cp;
  if (DecodeUtf8(text, pos, cp)) return cp;
  pos = start + 1;
  return 0xDC00 + static_cast<unsigned char>(text[start]);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ASCII bytes skip the decoder; validity fails at the first malformed sequence.
bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) return false;
  }
  return true;
}

// Each malformed byte counts as one character, because NextCodePoint steps one byte past it.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) NextCodePoint(text, pos);
  return count;
}

// The cut falls only between decoded steps, so a valid multi-byte sequence is kept whole or left
// out whole.
std::string FirstCharacters(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) NextCodePoint(text, pos);
  return std::string(text.substr(0, pos));
}

std::string T(std::string_view utf8_literal) { return std::string(utf8_literal); }

std::string ToUtf8(std::string_view text) { return std::string(text); }

bool TryFromUtf8(std::string_view utf8, std::string& text) {
  if (!IsValidUtf8(utf8)) return false;
  text.assign(utf8);
  return true;
}

std::string FromUtf8(std::string_view utf8) {
  // The error names the text in its escaped form, so a malformed name stays readable in the
  // message.
  if (!IsValidUtf8(utf8)) throw TFileError(kErrInvalidFilename, EscapedUtf8(utf8));
  return std::string(utf8);
}

namespace {

// Valid sequences are copied byte for byte; each malformed byte is handed to mark. Example: "Ana
// \xE9vora" fails at E9 because 'v' is not a continuation byte, so "vora" is copied afterwards
// unchanged.
template <typename Mark>
std::string Marked(std::string_view bytes, Mark mark) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t start = pos;
    char32_t cp;
    if (DecodeUtf8(bytes, pos, cp)) {
      out.append(bytes.substr(start, pos - start));
    } else {
      // Resuming right after the bad byte keeps any valid sequence that follows it.
      pos = start + 1;
      mark(out, static_cast<unsigned char>(bytes[start]));
    }
  }
  return out;
}

}  // namespace

std::string FromUtf8Lossy(std::string_view bytes) {
  return Marked(bytes, [](std::string& out, unsigned char) { out += '?'; });
}

std::string EscapedUtf8(std::string_view bytes) {
  return Marked(bytes, [](std::string& out, unsigned char b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(b));
    out += hex;
  });
}

std::string ReplacedUtf8(std::string_view bytes) {
  return Marked(bytes, [](std::string& out, unsigned char) { AppendUtf8(out, 0xFFFD); });
}

}  // namespace salvor
