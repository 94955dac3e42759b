/*
 * Stores section definitions in a vector with bounds-checked access, and turns path references
 * "*N*rest" into real paths. GetFullPath follows a reference to the path of definition N, resolves
 * that path in turn and appends the rest, so chains of references resolve from the innermost
 * definition out. One depth_ counter is shared by all nested calls; TDepthGuard keeps it right
 * even when a call throws, and it stops a cycle after 50 levels. ParentIndex reads the same number
 * without resolving anything.
 */
#include "definitions/TSecDefinitionList.h"

#include <limits>

#include "definitions/MessageSink.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Example: a definition 1 whose path is "*1*x" recurses until depth_ reaches 51; the message is
// then shown and TBuildStopped thrown.
constexpr int32_t kMaxReferenceDepth = 50;
constexpr const char* kDeadlockText =
    TrNoop("TSecDefinitionList", "Deadlock recursivo em GetFullPath... verifique definicoes...");

// Splits a reference "*N*rest" into N and rest. Throws TConvertError when the number is not an
// integer or the second "*" is missing.
int32_t ReferenceNumber(const std::string& path, std::string* rest) {
  // The search starts at position 1 to skip the leading "*". For "*12*docs" the second "*" is at
  // 3, the number is read from "12" and rest becomes "docs"; "*12" has no second "*" and throws
  // with "12".
  const size_t second = path.find('*', 1);
  if (second == std::string::npos) throw TConvertError::Integer(path.substr(1));
  const int32_t number = TextToInt(path.substr(1, second - 1));
  if (rest) *rest = path.substr(second + 1);
  return number;
}

// An empty path is never a reference, so path[0] is read only when it exists.
bool IsReference(const std::string& path) { return !path.empty() && path[0] == '*'; }

// Keeps the nesting depth right on every way out of a resolution.
class TDepthGuard {
 public:
  explicit TDepthGuard(int32_t& depth) : depth_(depth) { ++depth_; }
  ~TDepthGuard() { --depth_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

TBuildStopped::TBuildStopped() : text_(Tr("TSecDefinitionList", kDeadlockText)) {}

const char* TBuildStopped::what() const noexcept { return text_.c_str(); }

void TSecDefinitionList::Get(int32_t index, TSecDefinition& out) const {
  if (index < 0 || index >= Count()) return;
  out = items_[static_cast<size_t>(index)];
}

void TSecDefinitionList::Set(int32_t index, const TSecDefinition& definition) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<size_t>(index)] = definition;
}

void TSecDefinitionList::Remove(int32_t index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

std::string TSecDefinitionList::GetFullPath(const std::string& path) {
  TDepthGuard guard(depth_);
  // The check comes before IsReference, so every call counts toward the limit, including the last
  // one on a plain path.
  if (depth_ > kMaxReferenceDepth) {
    ShowModelError(Tr("TSecDefinitionList", kDeadlockText));
    throw TBuildStopped{};
  }
  if (!IsReference(path)) return path;
  std::string rest;
  // Widening to 64 bits keeps the minus one from overflowing at the smallest 32-bit number; "*0*"
  // gives -1 and so TListError.
  const int64_t index = static_cast<int64_t>(ReferenceNumber(path, &rest)) - 1;
  if (index < 0 || index >= Count()) throw TListError(index);
  const std::string target = items_[static_cast<size_t>(index)].Path;
  std::string result = GetFullPath(target);
  // Example: if definition 2 holds "/data", then "*2*docs" gives "/data", the separator, then
  // "docs".
  result += kPathSeparator;
  result += rest;
  return result;
}

int32_t TSecDefinitionList::ParentIndex(const std::string& path) const {
  if (!IsReference(path)) return -1;
  const int32_t number = ReferenceNumber(path, nullptr);
  // The smallest int32 minus one would overflow, so that number throws instead of giving a wrapped
  // index.
  if (number == std::numeric_limits<int32_t>::min()) throw TOverflowError();
  return number - 1;
}

}  // namespace salvor
