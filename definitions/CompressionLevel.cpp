/*
 * Maps a compression name, matched without regard to case, to one row of a three-row table, and
 * falls back to the "normal" row for any other text. Each public function looks up the row and
 * returns its name, its zstd level or its caption translated by Tr.
 */
#include "definitions/CompressionLevel.h"

#include <algorithm>
#include <cctype>

#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

struct TLevel {
  std::string_view name;
  int zstd_level;
  const char* caption;  // UTF-8, the program's own words (translated where shown)
};

constexpr TLevel kLevels[] = {
    {"fast", 1, TrNoop("CompressionLevel", "rápida")},
    {"normal", 3, TrNoop("CompressionLevel", "normal")},
    {"small", 19, TrNoop("CompressionLevel", "máxima")},
};
constexpr const TLevel& kNormal = kLevels[1];

// The four-iterator std::equal also requires equal lengths, so "smal" and "smaller" match no row.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

const TLevel& LevelOf(std::string_view compression) {
  for (const TLevel& level : kLevels) {
    if (SameLetters(level.name, compression)) return level;
  }
  return kNormal;
}

}  // namespace

std::string CompressionName(std::string_view compression) {
  return std::string(LevelOf(compression).name);
}

int ZstdLevelOf(std::string_view compression) { return LevelOf(compression).zstd_level; }

std::string CompressionCaption(std::string_view compression) {
  return Tr("CompressionLevel", LevelOf(compression).caption);
}

}  // namespace salvor
