// Helpers of the tests of the password windows: answering the password dialog when it is shown,
// a keyring that lives in memory, and a secret's bytes as text.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "crypto/SecretBytes.h"
#include "widgets/FPassword.h"
#include "widgets/WindowKeyring.h"

namespace salvor::test {

inline std::string Text(const TSecretBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

inline TSecretBytes Secret(const std::string& text) {
  TSecretBytes bytes(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes.Data()[i] = static_cast<uint8_t>(text[i]);
  return bytes;
}

// Runs action on the next password dialog shown (within about five seconds), for as long as it
// lives; counts the dialogs answered. A dialog the action leaves open is cancelled.
class TPasswordAnswerer {
 public:
  explicit TPasswordAnswerer(std::function<void(TFormPassword&)> action)
      : state_(std::make_shared<TState>()) {
    state_->action = std::move(action);
    Poll(state_);
  }
  ~TPasswordAnswerer() { state_->stop = true; }
  TPasswordAnswerer(const TPasswordAnswerer&) = delete;
  TPasswordAnswerer& operator=(const TPasswordAnswerer&) = delete;

  int Seen() const { return state_->seen; }

 private:
  struct TState {
    std::function<void(TFormPassword&)> action;
    int seen = 0;
    int tries = 0;
    bool stop = false;
  };

  static void Poll(std::shared_ptr<TState> state) {
    QTimer::singleShot(state->tries == 0 ? 0 : 10, [state]() {
      if (state->stop) return;
      auto* form = qobject_cast<TFormPassword*>(QApplication::activeModalWidget());
      if (form != nullptr && form->isVisible()) {
        ++state->seen;
        state->stop = true;
        state->action(*form);
        if (form->isVisible()) form->reject();
        return;
      }
      if (++state->tries > 500) return;
      Poll(state);
    });
  }

  std::shared_ptr<TState> state_;
};

// Types text key by key (accented letters included) into a widget.
inline void TypeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Types password (and, when repeat is given, the repetition) and clicks OK.
inline void TypeAndConfirm(TFormPassword& form, const QString& password,
                           const std::optional<QString>& repeat = std::nullopt) {
  TypeText(form.EdPassword, password);
  if (repeat) TypeText(form.EdRepeat, *repeat);
  form.ButOK->click();
}

// A keyring in memory, in place of the user's for as long as it lives.
class TMemoryKeyring {
 public:
  explicit TMemoryKeyring(bool available = true, bool store_works = true)
      : scope_(TKeyringCalls{[available] { return available; },
                             [this](const std::string& id) -> std::optional<TSecretBytes> {
                               auto it = kept.find(id);
                               if (it == kept.end()) return std::nullopt;
                               return Secret(it->second);
                             },
                             [this, store_works](const std::string& id, const std::string&,
                                                 const TSecretBytes& password) {
                               ++stores;
                               if (store_works) kept[id] = Text(password);
                               return store_works;
                             }}) {}

  std::map<std::string, std::string> kept;
  int stores = 0;

 private:
  TKeyringScope scope_;
};

}  // namespace salvor::test
