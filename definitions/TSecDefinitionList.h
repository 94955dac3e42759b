// The section definitions of a definition file, as stored (path references unresolved).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace salvor {

struct TSecDefinition {
  std::string Path;     // a plain path or a reference "*N*rest"
  std::string Include;  // masks separated by ";"
  std::string Exclude;
  int32_t Recurse = 0;  // -1: with every subdirectory; anything else: this directory only
  int32_t Hidden = 0;   // 1: the walk enters directories whose names begin with "."; else never
  std::string SkipDirs; // masks separated by ";" of directory names the walk never enters
};

// Thrown (after the message was sent) to stop a Build on a reference cycle. The stop is meant to
// be silent: callers catch it before std::exception and show nothing more. It still derives from
// std::exception, so that a caller that does not know it ends the operation instead of the
// program; what() repeats the message.
struct TBuildStopped : std::exception {
  TBuildStopped();
  const char* what() const noexcept override;

 private:
  std::string text_;  // the deadlock message, in the chosen language
};

class TSecDefinitionList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Add(const TSecDefinition& definition) { items_.push_back(definition); }
  // Copies record index out; an index outside the list leaves `out` untouched.
  void Get(int32_t index, TSecDefinition& out) const;
  void Clear() { items_.clear(); }
  // Replaces record index; an index outside the list changes nothing.
  void Set(int32_t index, const TSecDefinition& definition);
  // Removes record index; an index outside the list changes nothing.
  void Remove(int32_t index);

  // Resolves a path reference "*N*rest" to the resolved path of definition N + separator + rest.
  // More than 50 nested calls send "Deadlock recursivo em GetFullPath... verifique definicoes..."
  // to the message sink and throw TBuildStopped. A number that is not an integer throws
  // TConvertError; a definition that does not exist throws TListError.
  std::string GetFullPath(const std::string& path);
  // N-1 for a reference to definition N, -1 for any other path.
  int32_t ParentIndex(const std::string& path) const;
  int32_t Depth() const { return depth_; }

 private:
  std::vector<TSecDefinition> items_;
  int32_t depth_ = 0;
};

}  // namespace salvor
