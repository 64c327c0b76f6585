/*
 * Holds a JSON document as an order-keeping tree that callers read and write through text paths,
 * converting their GBK text to and from UTF-8. Each call turns the path into steps (stepsOf),
 * walks them from the root (lookUp), then reads the value found or, for a write, finds or makes
 * the target slot (slotFor) and stores a value read by valueFrom. Large objects get a hashed index
 * of their members on first look-up, kept beside the tree in Value. Every method that changes the
 * tree holds an IndexesDropped, so the indexes, keyed by node addresses, are cleared once the
 * change returns.
 */
#include "tenday/json_document.h"

#include <charconv>
#include <functional>
#include <unordered_map>
#include <vector>

#include "common/charset.h"
#include "tenday/json_path.h"
#include "tenday/json_reader.h"
#include "tenday/json_value_text.h"

namespace kestrum {

using Json = OrderedJson;

namespace {

// Objects with fewer members are searched member by member.
constexpr std::size_t kIndexedMembers = 64;

// The members of large objects by name, made on an object's first look-up and dropped
// whenever the document changes. A path through an object of a million members would
// otherwise scan it once for every look-up.
class MemberIndexes {
  public:
    // Objects under kIndexedMembers use the tree's own find. Larger ones get a table of member
    // positions, built on this object's first look-up and reused after that. Example: 100 members
    // start the table at 256 slots; 256 < 400 doubles it to 512, of which 100 are used.
    const Json* find(const Json& object, const std::string& name) {
        if (object.size() < kIndexedMembers) {
            auto it = object.find(name);
            return it != object.end() ? &*it : nullptr;
        }
        // The members in order, as the vector the order-keeping map is made of.
        const auto& members =
            static_cast<const Json::object_t::Container&>(object.get_ref<const Json::object_t&>());
        // The key is the object's address, so any change to the tree can leave the table pointing
        // at the wrong members; this is why every change clears it.
        auto [entry, made] = byObject_.try_emplace(&object);
        std::vector<std::size_t>& slots = entry->second;
        if (made) {
            // Open addressing, at most a quarter of the slots in use.
            std::size_t size = 256;
            // A power of two lets masking with size - 1 pick the slot, and at least four slots per
            // member keep the table at most a quarter full.
            while (size < members.size() * 4)
                size *= 2;
            slots.assign(size, kEmpty);
            for (std::size_t i = 0; i < members.size(); ++i) {
                std::size_t slot = slotOf(members[i].first, size);
                // Linear probing wraps around through the mask; the table is never full, so a free
                // slot is always reached.
                while (slots[slot] != kEmpty)
                    slot = (slot + 1) & (size - 1);
                slots[slot] = i;
            }
        }
        // A miss ends at the first empty slot, which always exists because at most a quarter of
        // the slots are used.
        for (std::size_t slot = slotOf(name, slots.size()); slots[slot] != kEmpty;
             slot = (slot + 1) & (slots.size() - 1)) {
            if (members[slots[slot]].first == name)
                return &members[slots[slot]].second;
        }
        return nullptr;
    }

    void clear() { byObject_.clear(); }

  private:
    // The largest size_t is never a member position, so it marks a free slot.
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    // The low bits of the standard string hash, masked by the table size, which is a power of two.
    static std::size_t slotOf(const std::string& name, std::size_t size) {
        return std::hash<std::string>{}(name) & (size - 1);
    }

    // Positions of the members in each indexed object.
    std::unordered_map<const Json*, std::vector<std::size_t>> byObject_;
};

// Drops the indexes when a change to the document is over.
class IndexesDropped {
  public:
    // The destructor clears the indexes when the changing method's scope ends, early returns
    // included.
    explicit IndexesDropped(MemberIndexes& indexes) : indexes_(indexes) {}
    ~IndexesDropped() { indexes_.clear(); }
    IndexesDropped(const IndexesDropped&) = delete;
    IndexesDropped& operator=(const IndexesDropped&) = delete;

  private:
    MemberIndexes& indexes_;
};

}  // namespace

// Only the tree is copied; an index built for another document's nodes would point into that other
// document. Assignment is deleted, so JsonDocument replaces its whole Value instead.
struct JsonDocument::Value {
    Json json = Json::object();
    MemberIndexes indexes;  // point into this json only, so a copy starts without them

    Value() = default;
    Value(const Value& other) : json(other.json) {}
    Value& operator=(const Value&) = delete;
};

namespace {

// Value: the path led somewhere. Missing: a step found nothing, and no step followed it. Broken:
// the path could not be read, or a step went below something missing or null.
enum class Found { Value, Missing, Broken };

struct Lookup {
    Found found = Found::Broken;
    const Json* value = nullptr;  // set when found == Value
};

// An index step on an object looks for the member named by its digits, so [3] finds member "3". A
// name step on an array, or any step on a scalar, finds nothing. Example with root {"a":null}: "a"
// is Value (a null), "x" is Missing, and both "x.y" and "a.b" are Broken. An empty path gives the
// root itself.
Lookup lookUp(const Json& root, MemberIndexes& indexes, const JsonPath& path) {
    const Json* current = &root;
    bool missing = false;
    for (const JsonPathStep& step : path) {
        // Reading below a missing or null member is an error, not a missing value.
        if (missing || current->is_null())
            return {Found::Broken, nullptr};
        const Json* next = nullptr;
        if (current->is_object()) {
            next = indexes.find(*current, step.isIndex ? std::to_string(step.index) : step.name);
        } else if (current->is_array() && step.isIndex) {
            // An index past the end counts as missing, like any other step that finds nothing.
            if (step.index < current->size())
                next = &(*current)[step.index];
        }
        if (next == nullptr)
            missing = true;
        else
            current = next;
    }
    if (missing)
        return {Found::Missing, nullptr};
    return {Found::Value, current};
}

// A member that holds null counts as absent.
bool isPresent(const Lookup& lookup) {
    return lookup.found == Found::Value && !lookup.value->is_null();
}

// Compact output (indent -1); invalid UTF-8 in strings becomes U+FFFD instead of raising an
// exception.
std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void fillError(JsonErrorInfo* error, const std::string& text, size_t byteOffset, int number,
               const std::string& message) {
    if (error == nullptr)
        return;
    *error = JsonErrorInfo();
    error->number = number;
    error->source = "JSON";
    error->description = gbkFromUtf8Json(message);
    size_t offset = std::min(byteOffset, text.size());
    size_t lineStart = 0;
    int line = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    size_t lineEnd = text.find('\n', lineStart);
    error->text = gbkFromUtf8Json(text.substr(
        lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart));
    error->line = line;
    error->column = static_cast<std::int32_t>(offset - lineStart + 1);
}

// Reads a value written by a caller: JSON text when isJson, otherwise the text itself.
std::optional<Json> valueFrom(const std::string& gbkValue, bool isJson) {
    // A text that is not JSON is stored as a JSON string. JSON text is read under the nesting
    // limit and gives nothing when it is faulty.
    std::string utf8 = utf8JsonFromGbk(gbkValue);
    if (!isJson)
        return Json(std::move(utf8));
    return readJson(utf8, kJsonMaxNesting);
}

// Merges source into target: objects member by member, arrays by appending; any other
// member of target takes the source's value.
void extend(Json& target, const Json& source) {
    // An array target takes the source's elements only when the source is also an array; otherwise
    // it stays as it was. Example: target {"a":[1],"b":1} with source {"a":[2],"b":{"c":2}} gives
    // {"a":[1,2],"b":{"c":2}}.
    if (target.is_array()) {
        if (source.is_array())
            for (const Json& element : source)
                target.push_back(element);
        return;
    }
    // A scalar target, or a source that is not an object, is replaced whole; an object target is
    // replaced by an array source.
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (auto it = source.begin(); it != source.end(); ++it) {
        auto existing = target.find(it.key());
        if (existing != target.end() && (existing->is_object() || existing->is_array()))
            extend(*existing, it.value());
        else
            target[it.key()] = it.value();
    }
}

}  // namespace

JsonDocument::JsonDocument() : root_(std::make_unique<Value>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(const JsonDocument& other)
    : root_(std::make_unique<Value>(*other.root_)) {}
// A fresh Value is built because Value has no assignment; its indexes start empty.
JsonDocument& JsonDocument::operator=(const JsonDocument& other) {
    if (this != &other)
        root_ = std::make_unique<Value>(*other.root_);
    return *this;
}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

namespace {

// Steps of a caller's path: relative to the root, or starting with the root's name when
// that names a value; nothing when the path cannot be read.
std::optional<JsonPath> stepsOf(const Json& root, MemberIndexes& indexes,
                                const std::string& gbkPath) {
    // A path that starts with the root name followed by its end, a '.' or a '[' is first tried as
    // steps from the root. That reading is kept only when it reaches a present value. Otherwise
    // the whole path is read as relative, so a member whose name begins with the root name can
    // still be reached.
    std::string path = utf8JsonFromGbk(gbkPath);
    const std::string_view rootName = JsonDocument::kRootName;
    if (path.compare(0, rootName.size(), rootName) == 0) {
        std::string_view rest = std::string_view(path).substr(rootName.size());
        if (rest.empty() || rest.front() == '.' || rest.front() == '[') {
            auto steps = parseJsonPathTail(rest);
            if (steps && isPresent(lookUp(root, indexes, *steps)))
                return steps;
        }
    }
    return parseJsonPath(path);
}

Lookup lookUpPath(const Json& root, MemberIndexes& indexes, const std::string& gbkPath) {
    auto steps = stepsOf(root, indexes, gbkPath);
    if (!steps)
        return {Found::Broken, nullptr};
    return lookUp(root, indexes, *steps);
}

// The slot a write goes to: the root, a member of an existing object (created when new),
// or an element of an existing array (one past its end appends). Null when there is none.
Json* slotFor(Json& root, MemberIndexes& indexes, const std::string& gbkPath) {
    // An empty path gives the root. Otherwise the parent must be found. An object parent gets the
    // member, created as null when new; an array parent gets an element, and an index equal to its
    // size appends a null. Example: for an array of 2, [2] appends and [3] gives null. A null or
    // scalar parent gives null.
    auto steps = stepsOf(root, indexes, gbkPath);
    if (!steps)
        return nullptr;
    if (steps->empty())
        return &root;
    JsonPathStep last = steps->back();
    steps->pop_back();
    Lookup parent = lookUp(root, indexes, *steps);
    if (parent.found != Found::Value)
        return nullptr;
    // lookUp returns const pointers, but they point into root, which was passed here as non-const,
    // so writing through them is allowed.
    Json& container = const_cast<Json&>(*parent.value);
    if (container.is_object())
        return &container[last.isIndex ? std::to_string(last.index) : last.name];
    if (container.is_array() && last.isIndex) {
        if (last.index < container.size())
            return &container[last.index];
        if (last.index == container.size()) {
            container.push_back(nullptr);
            return &container.back();
        }
    }
    return nullptr;
}

// Arrays are indexed directly, and objects give the member named by the index's digits. A
// container that was not found, or a negative index, gives null.
const Json* elementOf(const Json* container, std::int32_t index) {
    if (container == nullptr || index < 0)
        return nullptr;
    if (container->is_array())
        return static_cast<size_t>(index) < container->size() ? &(*container)[index] : nullptr;
    if (container->is_object()) {
        auto it = container->find(std::to_string(index));
        return it != container->end() ? &*it : nullptr;
    }
    return nullptr;
}

// Scalars are collected as text in document order and null members are skipped. Nested containers
// are entered only when recursive and while depth is below kJsonMaxNesting; otherwise they add
// nothing.
void collectValues(const Json& value, bool recursive, std::vector<std::string>& out, int depth) {
    for (const Json& member : value) {
        if (member.is_object() || member.is_array()) {
            if (recursive && depth < kJsonMaxNesting)
                collectValues(member, recursive, out, depth + 1);
        } else if (!member.is_null()) {
            out.push_back(gbkFromUtf8Json(jsonValueText(member)));
        }
    }
}

}  // namespace

// The root is set to null first, so a failed read leaves a null document rather than the old
// content. A text that reads as null also returns false, with no error filled in.
bool JsonDocument::parse(const std::string& text, JsonErrorInfo* error) {
    const IndexesDropped changing(root_->indexes);
    root_->json = nullptr;
    std::string utf8 = utf8JsonFromGbk(text);
    if (error != nullptr)
        *error = JsonErrorInfo();
    JsonReadError failure;
    std::optional<Json> value = readJson(utf8, kJsonMaxNesting, &failure);
    if (!value) {
        fillError(error, utf8, failure.offset, failure.id, failure.message);
        return false;
    }
    root_->json = std::move(*value);
    return !root_->json.is_null();
}

bool JsonDocument::clear() {
    const IndexesDropped changing(root_->indexes);
    root_->json = Json::object();
    return true;
}

std::string JsonDocument::toJson() const {
    return gbkFromUtf8Json(jsonText(root_->json));
}

// Rewrites path into its rooted form unless it already is one whose tail gives the same steps
// stepsOf chose. Example: "a" gains the root name and ".", "[0]" gains the root name, and ""
// becomes the root name. A path that starts with the root name but was read as relative gets the
// prefix again. Returns whether the value is present.
bool JsonDocument::resolvePath(std::string& path) const {
    const std::string_view rootName = kRootName;
    auto steps = stepsOf(root_->json, root_->indexes, path);
    bool present = steps && isPresent(lookUp(root_->json, root_->indexes, *steps));
    bool rooted = path.compare(0, rootName.size(), rootName) == 0 && present &&
                  parseJsonPathTail(std::string_view(path).substr(rootName.size())) == steps;
    if (!rooted) {
        if (path.empty())
            path = kRootName;
        else if (path.front() == '[')
            path = kRootName + path;
        else
            path = std::string(kRootName) + "." + path;
    }
    return present;
}

bool JsonDocument::exists(const std::string& path) const {
    return isPresent(lookUpPath(root_->json, root_->indexes, path));
}

// A missing member and a null one both report null; only an unreadable path reports a bad path.
JsonType JsonDocument::typeOf(const std::string& path) const {
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found == Found::Broken)
        return kJsonBadPath;
    if (lookup.found == Found::Missing || lookup.value->is_null())
        return kJsonNull;
    switch (lookup.value->type()) {
        case Json::value_t::boolean:
            return kJsonBoolean;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return kJsonNumber;
        case Json::value_t::object:
            return kJsonObject;
        case Json::value_t::array:
            return kJsonArray;
        case Json::value_t::string:
            return kJsonString;
        default:
            return kJsonBadPath;
    }
}

// A missing value and an empty string both give empty text.
std::string JsonDocument::getText(const std::string& path, bool asJson) const {
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found != Found::Value)
        return std::string();
    if (asJson)
        return gbkFromUtf8Json(jsonText(*lookup.value));
    return gbkFromUtf8Json(jsonValueText(*lookup.value));
}

std::string JsonDocument::getJson(const std::string& path) const {
    return getText(path, true);
}

// Numbers are returned as they are, booleans as 1 or 0, and strings only when from_chars reads
// their whole text. Example: "12.5" gives 12.5, while "12px" and " 12" give 0.
double JsonDocument::getNumber(const std::string& path) const {
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found != Found::Value)
        return 0;
    const Json& value = *lookup.value;
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        double number = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec == std::errc() && end == text.data() + text.size())
            return number;
    }
    return 0;
}

// Only arrays are counted; an object or a scalar gives 0.
std::int32_t JsonDocument::count(const std::string& path) const {
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found != Found::Value || !lookup.value->is_array())
        return 0;
    return static_cast<std::int32_t>(lookup.value->size());
}

// Names come in document order, and the list is cleared first, even when the path finds nothing.
std::int32_t JsonDocument::memberNames(std::vector<std::string>& names,
                                       const std::string& path) const {
    names.clear();
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found == Found::Value && lookup.value->is_object())
        for (auto it = lookup.value->begin(); it != lookup.value->end(); ++it)
            names.push_back(gbkFromUtf8Json(it.key()));
    return static_cast<std::int32_t>(names.size());
}

std::int32_t JsonDocument::allValues(std::vector<std::string>& values, const std::string& path,
                                     bool recursive) const {
    values.clear();
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found == Found::Value && lookup.value->is_structured())
        collectValues(*lookup.value, recursive, values, 0);
    return static_cast<std::int32_t>(values.size());
}

// A path that finds nothing gives a document holding null, not an empty object.
JsonDocument JsonDocument::getObject(const std::string& path) const {
    JsonDocument document;
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    document.root_->json = lookup.found == Found::Value ? *lookup.value : Json(nullptr);
    return document;
}

JsonDocument JsonDocument::getElementObject(std::int32_t index, const std::string& path) const {
    JsonDocument document;
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    const Json* element = elementOf(lookup.value, index);
    document.root_->json = element != nullptr ? *element : Json(nullptr);
    return document;
}

// Without asJson, only string elements give text; a number element gives empty text, unlike
// getText.
std::string JsonDocument::getElementText(std::int32_t index, const std::string& path,
                                         bool asJson) const {
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    const Json* element = elementOf(lookup.value, index);
    if (element == nullptr)
        return std::string();
    if (asJson)
        return gbkFromUtf8Json(jsonText(*element));
    if (!element->is_string())
        return std::string();
    return gbkFromUtf8Json(element->get_ref<const std::string&>());
}

// An empty JSON value counts as {}. A JSON value written to an existing object is merged by
// extend; any other value replaces the slot. The value is read before slotFor, so a faulty value
// never leaves a new null member behind. Example: slot {"a":1} with value {"b":2} becomes
// {"a":1,"b":2}.
bool JsonDocument::setValue(const std::string& path, const std::string& value, bool isJson) {
    const IndexesDropped changing(root_->indexes);
    auto parsed = valueFrom(isJson && value.empty() ? std::string("{}") : value, isJson);
    if (!parsed)
        return false;
    Json* slot = slotFor(root_->json, root_->indexes, path);
    if (slot == nullptr)
        return false;
    if (isJson && slot->is_object())
        extend(*slot, *parsed);
    else
        *slot = std::move(*parsed);
    return true;
}

// Always replaces the slot, even an object, unlike setValue.
bool JsonDocument::setByExpression(const std::string& path, const std::string& jsonText) {
    const IndexesDropped changing(root_->indexes);
    auto parsed = valueFrom(jsonText, true);
    if (!parsed)
        return false;
    Json* slot = slotFor(root_->json, root_->indexes, path);
    if (slot == nullptr)
        return false;
    *slot = std::move(*parsed);
    return true;
}

bool JsonDocument::setNumber(const std::string& path, double value) {
    const IndexesDropped changing(root_->indexes);
    Json* slot = slotFor(root_->json, root_->indexes, path);
    if (slot == nullptr)
        return false;
    *slot = value;
    return true;
}

// A slot that is not an array, a new null member included, becomes an empty array first, and its
// old value is lost.
bool JsonDocument::arrayAdd(const std::string& element, const std::string& path, bool isJson,
                            bool atFront) {
    const IndexesDropped changing(root_->indexes);
    auto parsed = valueFrom(element, isJson);
    if (!parsed)
        return false;
    Json* slot = slotFor(root_->json, root_->indexes, path);
    if (slot == nullptr)
        return false;
    if (!slot->is_array())
        *slot = Json::array();
    if (atFront)
        slot->insert(slot->begin(), std::move(*parsed));
    else
        slot->push_back(std::move(*parsed));
    return true;
}

// "[index]" is appended to the path so slotFor handles the element. An index equal to the array
// size appends, a larger one fails, and on an object the member named by the digits is set.
bool JsonDocument::setElement(std::int32_t index, const std::string& path, const std::string& value,
                              bool isJson) {
    const IndexesDropped changing(root_->indexes);
    if (index < 0)
        return false;
    auto parsed = valueFrom(value, isJson);
    if (!parsed)
        return false;
    Json* slot = slotFor(root_->json, root_->indexes, path + "[" + std::to_string(index) + "]");
    if (slot == nullptr)
        return false;
    *slot = std::move(*parsed);
    return true;
}

// Erasing shifts the later elements down, unlike remove, which leaves a null in place.
bool JsonDocument::removeElement(std::int32_t index, const std::string& path) {
    const IndexesDropped changing(root_->indexes);
    Lookup lookup = lookUpPath(root_->json, root_->indexes, path);
    if (lookup.found != Found::Value || !lookup.value->is_array() || index < 0 ||
        static_cast<size_t>(index) >= lookup.value->size())
        return false;
    Json& array = const_cast<Json&>(*lookup.value);
    array.erase(array.begin() + index);
    return true;
}

// The root itself cannot be removed. An object member is erased, while an array element becomes
// null so that later elements keep their indexes.
bool JsonDocument::remove(const std::string& path) {
    const IndexesDropped changing(root_->indexes);
    auto steps = stepsOf(root_->json, root_->indexes, path);
    if (!steps || steps->empty())
        return false;
    JsonPathStep last = steps->back();
    steps->pop_back();
    Lookup parent = lookUp(root_->json, root_->indexes, *steps);
    if (parent.found != Found::Value)
        return false;
    Json& container = const_cast<Json&>(*parent.value);
    if (container.is_object())
        return container.erase(last.isIndex ? std::to_string(last.index) : last.name) > 0;
    if (container.is_array() && last.isIndex && last.index < container.size()) {
        container[last.index] = nullptr;
        return true;
    }
    return false;
}

}  // namespace kestrum
