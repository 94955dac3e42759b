// The windows' password source.
#include "widgets/TWindowPasswordSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "widgets/FPassword.h"
#include "widgets/MessageBoxes.h"
#include "widgets/SessionPasswords.h"
#include "widgets/WindowKeyring.h"

namespace salvor {

namespace {

// Runs call on the windows' thread, the calling thread waiting for it.
template <typename Call>
void OnWindowThread(Call call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

QWidget* DialogParent() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : QApplication::activeWindow();
}

}  // namespace

std::optional<TSecretBytes> TWindowPasswordSource::Password(const TPasswordRequest& request) {
  std::optional<TSecretBytes> answer;
  OnWindowThread([&] { answer = Ask(request); });
  return answer;
}

void TWindowPasswordSource::Accepted(const TPasswordRequest& request,
                                     const TSecretBytes& password) {
  OnWindowThread([&] { Keep(request, password); });
}

std::optional<TSecretBytes> TWindowPasswordSource::Ask(const TPasswordRequest& request) {
  keep_ = false;
  keep_file_.clear();
  // A stored password that was wrong is not given again: after a wrong answer the user is asked.
  if (!request.retry) {
    if (std::optional<TSessionPassword> typed = SessionPassword(request)) {
      keep_ = typed->keyring;
      keep_file_ = typed->definition_file;
      return std::move(typed->password);
    }
    const TKeyringCalls& keyring = WindowKeyring();
    if (!request.definition_id.empty() && keyring.available()) {
      if (std::optional<TSecretBytes> kept = keyring.password(request.definition_id)) {
        return kept;
      }
    }
  }
  TFormPassword form(DialogParent(), WindowKeyring().available());
  std::optional<TSecretBytes> typed = form.Ask(request);
  keep_ = typed.has_value() && form.KeepInKeyring();
  return typed;
}

void TWindowPasswordSource::Keep(const TPasswordRequest& request, const TSecretBytes& password) {
  // Without an Id there is nothing to keep it under yet; the editor's password stays marked.
  if (!keep_ || request.definition_id.empty()) return;
  keep_ = false;
  if (!WindowKeyring().store(request.definition_id, "Salvor: " + request.shown_name, password)) {
    TMessageBox::Show(DialogParent(), TBoxKind::Warning,
                      QCoreApplication::translate(
                          "salvor::TWindowPasswordSource",
                          "A palavra-passe não pôde ser guardada no porta-chaves: é pedida na "
                          "próxima cópia."),
                      {QMessageBox::Ok});
    return;
  }
  if (!keep_file_.empty()) SessionPasswordInKeyring(keep_file_);
}

}  // namespace salvor
