// A failure of an operation on a remote destination. what() is the text shown to the user
// (Portuguese, naming the remote and the object); Remote() and Object() say which they were.
#pragma once

#include <string>

#include "platform/Errors.h"

namespace salvor {

class TRemoteError : public TSalvorError {
 public:
  TRemoteError(const std::string& text, std::string remote, std::string object = "")
      : TSalvorError(text), remote_(std::move(remote)), object_(std::move(object)) {}
  // The destination as the user wrote it ("rclone:REMOTE:path").
  const std::string& Remote() const { return remote_; }
  // The object's name in the destination's folder; "" for the folder itself.
  const std::string& Object() const { return object_; }

 private:
  std::string remote_;
  std::string object_;
};

}  // namespace salvor
