// A text that several owners hold without copying it: one of the program's imported tables,
// and the computations that read it. Replacing the text makes a new one; the old one lives on
// as long as a computation still holds it. Copying a table of a hundred megabytes takes longer
// than a window may stand still, so the tables travel this way.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kestrum {

class SharedText {
  public:
    SharedText() = default;
    SharedText(std::string text)  // NOLINT(google-explicit-constructor): stands for its text
        : text_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text)  // NOLINT(google-explicit-constructor): as a std::string
        : SharedText(std::string(text)) {}
    explicit SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

    const std::string& get() const { return text_ ? *text_ : empty_; }
    operator const std::string&() const { return get(); }  // NOLINT(google-explicit-constructor)
    operator std::string_view() const { return get(); }    // NOLINT(google-explicit-constructor)
    bool empty() const { return get().empty(); }
    void clear() { text_.reset(); }

    friend bool operator==(const SharedText& a, const std::string& b) { return a.get() == b; }
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.get() == b.get(); }
    template <typename Stream>
    friend Stream& operator<<(Stream& out, const SharedText& text) {
        return out << text.get();
    }

  private:
    std::shared_ptr<const std::string> text_;
    static inline const std::string empty_;
};

}  // namespace kestrum
