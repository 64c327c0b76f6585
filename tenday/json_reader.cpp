/*
 * Parses a JSON text by recursive descent into an order-keeping nlohmann value, with a JsonCursor
 * doing the scanning and holding the error. readJson makes one Reader. Its readDocument passes
 * over a leading UTF-8 byte-order mark, reads one value and then requires that only blanks remain.
 * readValue picks a reader from the first character; objects and arrays check their depth against
 * the limit before they consume their bracket. Object members are gathered in a MemberList that
 * folds repeated names, then moved into the object's container in one pass. A false return unwinds
 * the whole read, and readJson hands back the cursor's error.
 */
#include "tenday/json_reader.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

// Objects up to this many members find a repeated name by a plain scan.
constexpr std::size_t kScannedMembers = 16;

using Member = std::pair<std::string, OrderedJson>;

// The members of an object being read, in order, each name once: a name given again keeps
// its first place and takes the new value. Small objects find a name by a plain scan; larger
// ones through an open-addressing table of positions, which costs no allocation per member.
class MemberList {
  public:
    // A repeated name overwrites the value in place, so the member keeps its first position. Past
    // kScannedMembers the slot table takes over. The 17th member builds it: 17*4 = 68 rounds up
    // from 64 to 128 slots. Members 18 to 64 are placed directly. At 65 members, 128 < 130
    // rebuilds at 512.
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
    // Marks a free slot; no member position reaches this value.
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    // Before the slot table exists, the names are scanned in order. After that, probing starts at
    // the hashed slot and steps forward, comparing names through the stored position. It stops at
    // the first empty slot, which the at-most-half load guarantees.
    Member* find(const std::string& name) {
        if (slots_.empty()) {
            for (Member& member : members_)
                if (member.first == name)
                    return &member;
            return nullptr;
        }
        // Slot counts are powers of two from 64 upward, so the mask stands in for a modulo.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string>{}(name)&mask; slots_[slot] != kEmpty;
             slot = (slot + 1) & mask) {
            if (members_[slots_[slot]].first == name)
                return &members_[slots_[slot]];
        }
        return nullptr;
    }

    // Callers keep more than half the slots empty, so this probe always finds one.
    void place(std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = std::hash<std::string>{}(members_[position].first) & mask;
        while (slots_[slot] != kEmpty)
            slot = (slot + 1) & mask;
        slots_[slot] = position;
    }

    // At most half the slots are in use, so a search soon meets an empty one.
    void rebuildSlots() {
        // Example: 100 members need at least 400 slots, so the size doubles from 64 to 512.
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
    Reader(std::string_view text, int maxNesting) : cursor_(text), maxNesting_(maxNesting) {}

    std::optional<OrderedJson> readDocument() {
        // The mark is passed over only when it comes first, before any blank is skipped.
        if (cursor_.text().substr(0, 3) == "\xEF\xBB\xBF")
            cursor_.moveTo(3);
        OrderedJson value;
        if (!readValue(value, 0))
            return std::nullopt;
        cursor_.skipBlanks();
        // Anything but blanks after the value fails, so "1 2" is refused.
        if (!cursor_.atEnd()) {
            cursor_.fail("unexpected text after the value");
            return std::nullopt;
        }
        return value;
    }

    const JsonReadError& error() const { return cursor_.error(); }

  private:
    // depth is that of the enclosing container. Objects and arrays get depth + 1 and check it
    // themselves, so a top-level array is at depth 1.
    bool readValue(OrderedJson& value, int depth) {
        cursor_.skipBlanks();
        if (cursor_.atEnd())
            return cursor_.fail("unexpected end of text");
        switch (cursor_.peek()) {
            case '{':
                return readObject(value, depth + 1);
            case '[':
                return readArray(value, depth + 1);
            case '"': {
                std::string text;
                if (!cursor_.readString(text))
                    return false;
                value = std::move(text);
                return true;
            }
            // The value is set before the word is checked; a false readWord ends the whole read.
            case 't':
                value = true;
                return cursor_.readWord("true");
            case 'f':
                value = false;
                return cursor_.readWord("false");
            case 'n':
                value = nullptr;
                return cursor_.readWord("null");
            // Every other first character, stray ones included, is left to readNumber to accept or
            // refuse.
            default: {
                JsonNumber number;
                if (!cursor_.readNumber(number))
                    return false;
                // Each kind lands in nlohmann's matching integer, unsigned or float type, which
                // jsonValueText later tells apart when printing.
                switch (number.kind) {
                    case JsonNumber::Kind::Signed:
                        value = number.signedValue;
                        break;
                    case JsonNumber::Kind::Unsigned:
                        value = number.unsignedValue;
                        break;
                    case JsonNumber::Kind::Floating:
                        value = number.floatingValue;
                        break;
                }
                return true;
            }
        }
    }

    bool readObject(OrderedJson& value, int depth) {
        // With maxNesting 512, the 513th nested bracket fails here, before it is consumed.
        if (depth > maxNesting_)
            return cursor_.fail("nesting too deep", kJsonTooDeep);
        cursor_.moveTo(cursor_.at() + 1);  // '{'
        MemberList members;
        if (!cursor_.take('}')) {
            for (;;) {
                cursor_.skipBlanks();
                if (cursor_.peek() != '"' || cursor_.atEnd())
                    return cursor_.fail("expected a member name");
                std::string name;
                if (!cursor_.readString(name))
                    return false;
                if (!cursor_.take(':'))
                    return cursor_.fail("expected ':'");
                OrderedJson member;
                if (!readValue(member, depth))
                    return false;
                // A name seen earlier in this object replaces that member's value but keeps its
                // place.
                members.add(std::move(name), std::move(member));
                if (cursor_.take(','))
                    continue;
                if (cursor_.take('}'))
                    break;
                return cursor_.fail("expected ',' or '}'");
            }
        }
        value = OrderedJson::object();
        // The members are already unique: they go straight into the order-keeping map, which
        // would otherwise search itself for every name it is given.
        auto& map =
            static_cast<OrderedJson::object_t::Container&>(value.get_ref<OrderedJson::object_t&>());
        // The cast exposes the vector under ordered_map, so emplace_back appends without the map's
        // own name search.
        map.reserve(members.members().size());
        for (auto& [name, member] : members.members())
            map.emplace_back(std::move(name), std::move(member));
        return true;
    }

    bool readArray(OrderedJson& value, int depth) {
        if (depth > maxNesting_)
            return cursor_.fail("nesting too deep", kJsonTooDeep);
        cursor_.moveTo(cursor_.at() + 1);  // '['
        value = OrderedJson::array();
        // An empty array is recognised right after its bracket. After a comma, the next character
        // always goes to readValue, so in [1,] the closing bracket is read there as a value.
        if (cursor_.take(']'))
            return true;
        for (;;) {
            OrderedJson element;
            if (!readValue(element, depth))
                return false;
            value.push_back(std::move(element));
            if (cursor_.take(','))
                continue;
            if (cursor_.take(']'))
                return true;
            return cursor_.fail("expected ',' or ']'");
        }
    }

    JsonCursor cursor_;
    int maxNesting_;
};

}  // namespace

std::optional<OrderedJson> readJson(std::string_view text, int maxNesting, JsonReadError* error) {
    Reader reader(text, maxNesting);
    std::optional<OrderedJson> value = reader.readDocument();
    // The error is written only on failure; after a success the caller's object is left as it was.
    if (!value && error != nullptr)
        *error = reader.error();
    return value;
}

}  // namespace kestrum
