// What joining a set's volumes needs of whoever runs it: asking for a diskette, confirming a
// cancel, showing an error, letting the window breathe. The restore view is one; a reader that
// never meets diskettes can answer with anything. Texts are UTF-8; every call is made on the
// caller's thread.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

class TVolumePrompt {
 public:
  virtual ~TVolumePrompt() = default;

  // Information box "Introduza a diskette nº " + k + ", por favor..." with OK / Cancel; true for OK.
  virtual bool AskDiskette(int32_t k) = 0;
  // Confirmation box "Quer mesmo cancelar ?" with Yes / No; true for Yes.
  virtual bool ConfirmCancel() = 0;
  // Error box with the text and a single Cancel button.
  virtual void ShowError(const std::string& text) = 0;
  virtual void ProcessEvents() = 0;
};

}  // namespace salvor
