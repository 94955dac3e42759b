// Warnings that a run of a definition would repeat every time (what the compatible format cannot
// keep, the items left out, the hidden folders not entered) are shown once, then again only when
// they change: a change of the definition (another format) or of the tree (one more executable
// file) gives another text, which is new. What was shown is remembered per definition in the
// user's state folder ($XDG_STATE_HOME/salvor/warnings.ini), by subject, as a digest of its text.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace salvor {

class TRepeatedWarnings {
 public:
  // The memory of definition_file (named by its absolute path). Nothing is read until Check.
  explicit TRepeatedWarnings(const std::string& definition_file);

  // True when text, about subject, is not what was last remembered as shown for this definition
  // (always true when the memory cannot be read). An empty text is never new: the subject has
  // nothing to say this run, and is forgotten at Commit, so that its return is new again.
  bool Check(const std::string& subject, const std::string& text);

  // Remembers the texts Check met, once the run they belong to has completed. A memory that
  // cannot be written is left as it was: the warnings show again next time.
  void Commit() noexcept;

 private:
  std::string group_;
  std::map<std::string, std::string> seen_;  // subject -> digest of this run's text, "" none
};

// The lines joined by "\n": the text of a subject made of several warnings.
std::string JoinedLines(const std::vector<std::string>& lines);

// The memory's file: StateDirectory() + "/warnings.ini".
std::string RepeatedWarningsFile();

}  // namespace salvor
