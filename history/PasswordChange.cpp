#include "history/PasswordChange.h"

#include "platform/Errors.h"

namespace salvor {

void ChangeDefinitionPassword(const TMyBackup&, const TSecretBytes&, const TSecretBytes&) {
  throw TSalvorError("A mudança de palavra-passe ainda não está disponível.");
}

}  // namespace salvor
