// A text that costs one pointer while it is empty, for the path of a section (a catalogue may
// hold millions of sections). It reads like the std::string it wraps.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace salvor {

// Every way of setting a value either goes through operator=(std::string) or copies a pointer that
// it made, so text_ is null exactly when the text is empty. empty() and the shared Empty() string
// rely on this.
class TCompactText {
 public:
  TCompactText() = default;
  // Routed through operator=(std::string) so that "" leaves text_ null instead of allocating an
  // empty string.
  TCompactText(std::string text) { *this = std::move(text); }  // NOLINT: reads as a string
  TCompactText(const char* text) : TCompactText(std::string(text)) {}  // NOLINT
  // Each copy gets its own string, so a change to one copy never shows in another; an empty source
  // stays null.
  TCompactText(const TCompactText& other)
      : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  TCompactText(TCompactText&&) noexcept = default;
  TCompactText& operator=(const TCompactText& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
    return *this;
  }
  TCompactText& operator=(TCompactText&&) noexcept = default;
  // An empty text frees any string held: assigning "" after "abc" releases the allocation, and
  // empty() turns true.
  TCompactText& operator=(std::string text) {
    if (text.empty()) {
      text_.reset();
    } else {
      text_ = std::make_unique<std::string>(std::move(text));
    }
    return *this;
  }
  TCompactText& operator=(const char* text) { return *this = std::string(text); }

  operator const std::string&() const { return str(); }  // NOLINT: reads as a string
  operator std::string_view() const { return str(); }  // NOLINT
  // Returns the shared empty string while text_ is null, so every accessor and conversion below
  // has a valid string to work on.
  const std::string& str() const { return text_ ? *text_ : Empty(); }

  bool empty() const { return !text_; }
  size_t size() const { return str().size(); }
  size_t length() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  char operator[](size_t i) const { return str()[i]; }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }
  // Forwards to whichever std::string::find overload fits the arguments, giving npos when nothing
  // is found.
  template <typename... A>
  size_t find(A&&... args) const {
    return str().find(std::forward<A>(args)...);
  }
  template <typename... A>
  size_t rfind(A&&... args) const {
    return str().rfind(std::forward<A>(args)...);
  }
  template <typename... A>
  int compare(A&&... args) const {
    return str().compare(std::forward<A>(args)...);
  }
  std::string substr(size_t pos = 0, size_t n = std::string::npos) const {
    return str().substr(pos, n);
  }

  // Comparisons and concatenations work on the text, so a null text_ equals "", and each operator+
  // yields a plain std::string.
  friend bool operator==(const TCompactText& a, const TCompactText& b) { return a.str() == b.str(); }
  friend bool operator==(const TCompactText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const TCompactText& a, const char* b) { return a.str() == b; }
  friend bool operator<(const TCompactText& a, const TCompactText& b) { return a.str() < b.str(); }
  friend std::string operator+(const TCompactText& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const std::string& a, const TCompactText& b) { return a + b.str(); }
  friend std::string operator+(const TCompactText& a, const char* b) { return a.str() + b; }
  friend std::string operator+(const char* a, const TCompactText& b) { return a + b.str(); }
  friend std::string operator+(const TCompactText& a, char b) { return a.str() + b; }
  friend std::ostream& operator<<(std::ostream& out, const TCompactText& t) { return out << t.str(); }

 private:
  // One function-local static, made on first use and shared by every empty instance.
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<std::string> text_;
};

}  // namespace salvor
