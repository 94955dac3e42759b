// Changing the password of an encrypted definition: the data key of every kept set in its
// destination is wrapped again under the new password, and the sets' files that hold the wrapped
// key are replaced by the undoable commit, so that a failure or a kill at any step leaves every
// set readable with the old password or the new one.
#pragma once

#include "crypto/SecretBytes.h"

namespace salvor {

class TMyBackup;

// Throws TSalvorError "Palavra-passe errada." when old_password does not open the sets, and the
// file system's error naming the file (nothing changed, or the change undone) on any failure.
// A definition without sets: nothing to rewrite (the next run makes the key).
void ChangeDefinitionPassword(const TMyBackup& definition, const TSecretBytes& old_password,
                              const TSecretBytes& new_password);

}  // namespace salvor
