#include "tenday/json_reader.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

constexpr int kSyntaxError = 101;
constexpr int kTooDeep = 102;

// Objects up to this many members find a repeated name by a plain scan.
constexpr std::size_t kScannedMembers = 16;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t utf8SequenceLength(std::string_view text) {
    auto byte = [&text](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    auto continues = [&byte](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

// A number beyond the range of a double: its sign, and whether its magnitude lies above the
// range (infinity) or below it (zero), from the position of its first significant digit.
double outOfRange(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    std::int64_t magnitude = 0;  // decimal exponent of the first significant digit
    bool found = false;
    bool afterPoint = false;
    std::size_t i = negative ? 1 : 0;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        const char c = token[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!found && c != '0') {
            found = true;
            magnitude = afterPoint ? magnitude - 1 : 0;
        } else if (found && !afterPoint) {
            ++magnitude;
        } else if (!found && afterPoint) {
            --magnitude;
        }
    }
    std::int64_t exponent = 0;
    if (i < token.size()) {
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            negativeExponent = token[i++] == '-';
        for (; i < token.size(); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
        if (negativeExponent)
            exponent = -exponent;
    }
    const double size =
        found && magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -size : size;
}

using Member = std::pair<std::string, OrderedJson>;

// The members of an object being read, in order, each name once: a name given again keeps
// its first place and takes the new value. Small objects find a name by a plain scan; larger
// ones through an open-addressing table of positions, which costs no allocation per member.
class MemberList {
  public:
    void add(std::string name, OrderedJson value) {
        if (Member* earlier = find(name)) {
            earlier->second = std::move(value);
            return;
        }
        members_.emplace_back(std::move(name), std::move(value));
        if (members_.size() > kScannedMembers) {
            if (slots_.size() < members_.size() * 2)
                rebuildSlots();
            else
                place(members_.size() - 1);
        }
    }

    std::vector<Member>& members() { return members_; }

  private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    Member* find(const std::string& name) {
        if (slots_.empty()) {
            for (Member& member : members_)
                if (member.first == name)
                    return &member;
            return nullptr;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string>{}(name)&mask; slots_[slot] != kEmpty;
             slot = (slot + 1) & mask) {
            if (members_[slots_[slot]].first == name)
                return &members_[slots_[slot]];
        }
        return nullptr;
    }

    void place(std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = std::hash<std::string>{}(members_[position].first) & mask;
        while (slots_[slot] != kEmpty)
            slot = (slot + 1) & mask;
        slots_[slot] = position;
    }

    // At most half the slots are in use, so a search soon meets an empty one.
    void rebuildSlots() {
        std::size_t size = 64;
        while (size < members_.size() * 4)
            size *= 2;
        slots_.assign(size, kEmpty);
        for (std::size_t i = 0; i < members_.size(); ++i)
            place(i);
    }

    std::vector<Member> members_;
    std::vector<std::size_t> slots_;
};

class Reader {
  public:
    Reader(std::string_view text, int maxNesting) : text_(text), maxNesting_(maxNesting) {}

    std::optional<OrderedJson> readDocument() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            at_ = 3;
        OrderedJson value;
        if (!readValue(value, 0))
            return std::nullopt;
        skipBlanks();
        if (at_ != text_.size()) {
            fail("unexpected text after the value");
            return std::nullopt;
        }
        return value;
    }

    const JsonReadError& error() const { return error_; }

  private:
    bool fail(const char* message, int id = kSyntaxError) {
        error_.offset = at_;
        error_.id = id;
        error_.message = message;
        return false;
    }

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_]))
            ++at_;
    }

    bool readValue(OrderedJson& value, int depth) {
        skipBlanks();
        if (at_ >= text_.size())
            return fail("unexpected end of text");
        switch (text_[at_]) {
            case '{':
                return readObject(value, depth + 1);
            case '[':
                return readArray(value, depth + 1);
            case '"': {
                std::string text;
                if (!readString(text))
                    return false;
                value = std::move(text);
                return true;
            }
            case 't':
                return readWord("true", value, true);
            case 'f':
                return readWord("false", value, false);
            case 'n':
                return readWord("null", value, nullptr);
            default:
                return readNumber(value);
        }
    }

    template <typename Literal>
    bool readWord(std::string_view word, OrderedJson& value, Literal literal) {
        if (text_.substr(at_, word.size()) != word)
            return fail("unexpected word");
        at_ += word.size();
        value = literal;
        return true;
    }

    bool readObject(OrderedJson& value, int depth) {
        if (depth > maxNesting_)
            return fail("nesting too deep", kTooDeep);
        ++at_;  // '{'
        MemberList members;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
        } else {
            for (;;) {
                skipBlanks();
                if (at_ >= text_.size() || text_[at_] != '"')
                    return fail("expected a member name");
                std::string name;
                if (!readString(name))
                    return false;
                skipBlanks();
                if (at_ >= text_.size() || text_[at_] != ':')
                    return fail("expected ':'");
                ++at_;
                OrderedJson member;
                if (!readValue(member, depth))
                    return false;
                members.add(std::move(name), std::move(member));
                skipBlanks();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == '}') {
                    ++at_;
                    break;
                }
                return fail("expected ',' or '}'");
            }
        }
        value = OrderedJson::object();
        // The members are already unique: they go straight into the order-keeping map, which
        // would otherwise search itself for every name it is given.
        auto& map =
            static_cast<OrderedJson::object_t::Container&>(value.get_ref<OrderedJson::object_t&>());
        map.reserve(members.members().size());
        for (auto& [name, member] : members.members())
            map.emplace_back(std::move(name), std::move(member));
        return true;
    }

    bool readArray(OrderedJson& value, int depth) {
        if (depth > maxNesting_)
            return fail("nesting too deep", kTooDeep);
        ++at_;  // '['
        value = OrderedJson::array();
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            OrderedJson element;
            if (!readValue(element, depth))
                return false;
            value.push_back(std::move(element));
            skipBlanks();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    // Four hex digits after "\u"; -1 when they are not there.
    long readHex4() {
        if (text_.size() - at_ < 4)
            return -1;
        long code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[at_ + i]);
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        at_ += 4;
        return code;
    }

    bool readString(std::string& out) {
        ++at_;  // '"'
        for (;;) {
            // Plain bytes are copied in runs.
            std::size_t runStart = at_;
            while (at_ < text_.size()) {
                const unsigned char c = static_cast<unsigned char>(text_[at_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++at_;
            }
            out.append(text_.substr(runStart, at_ - runStart));
            if (at_ >= text_.size())
                return fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return fail("control character in a string");
            if (c >= 0x80) {
                const std::size_t length = utf8SequenceLength(text_.substr(at_));
                if (length == 0)
                    return fail("invalid UTF-8 in a string");
                out.append(text_.substr(at_, length));
                at_ += length;
                continue;
            }
            if (!readEscape(out))
                return false;
        }
    }

    bool readEscape(std::string& out) {
        ++at_;  // '\\'
        if (at_ >= text_.size())
            return fail("unterminated string");
        const char kind = text_[at_++];
        switch (kind) {
            case '"':
            case '\\':
            case '/':
                out += kind;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                --at_;
                return fail("invalid escape in a string");
        }
        long code = readHex4();
        if (code < 0)
            return fail("expected four hex digits after \\u");
        if (code >= 0xDC00 && code <= 0xDFFF)
            return fail("lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u")
                return fail("high surrogate without its low half");
            at_ += 2;
            const long low = readHex4();
            if (low < 0xDC00 || low > 0xDFFF)
                return fail("high surrogate without its low half");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, static_cast<std::uint32_t>(code));
        return true;
    }

    bool readNumber(OrderedJson& value) {
        const std::size_t start = at_;
        auto digits = [this] {
            const std::size_t first = at_;
            while (at_ < text_.size() && isDigit(text_[at_]))
                ++at_;
            return at_ - first;
        };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        if (at_ >= text_.size() || !isDigit(text_[at_]))
            return fail("unexpected character");
        if (text_[at_] == '0')
            ++at_;
        else
            digits();
        bool integral = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            integral = false;
            if (digits() == 0)
                return fail("expected digits after '.'");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            integral = false;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (digits() == 0)
                return fail("expected digits in the exponent");
        }
        const std::string_view token = text_.substr(start, at_ - start);
        const char* first = token.data();
        const char* last = token.data() + token.size();
        if (integral) {
            if (token.front() == '-') {
                std::int64_t number = 0;
                if (auto [end, ec] = std::from_chars(first, last, number); ec == std::errc()) {
                    value = number;
                    return true;
                }
            } else {
                std::uint64_t number = 0;
                if (auto [end, ec] = std::from_chars(first, last, number); ec == std::errc()) {
                    value = number;
                    return true;
                }
            }
        }
        double number = 0;
        auto [end, ec] = std::from_chars(first, last, number);
        value = ec == std::errc() ? number : outOfRange(token);
        return true;
    }

    std::string_view text_;
    int maxNesting_;
    std::size_t at_ = 0;
    JsonReadError error_;
};

}  // namespace

std::optional<OrderedJson> readJson(std::string_view text, int maxNesting, JsonReadError* error) {
    Reader reader(text, maxNesting);
    std::optional<OrderedJson> value = reader.readDocument();
    if (!value && error != nullptr)
        *error = reader.error();
    return value;
}

}  // namespace kestrum
