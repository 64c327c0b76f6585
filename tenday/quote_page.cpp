#include "tenday/quote_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/number_text.h"
#include "common/utf8_text.h"
#include "tenday/json_cursor.h"
#include "tenday/json_value_text.h"
#include "tenday/script_number_text.h"

namespace kestrum {

bool isBelowMinimumInflow(std::int64_t inflow) {
    return static_cast<double>(inflow) - static_cast<double>(kMinimumTenDayInflow) < -0.0000001;
}

namespace {

// The rows a page of the ranking holds; room for them is made at once.
constexpr std::size_t kRowsOfAPage = 50;

// The fields a row is read for.
enum Field { kCode, kName, kPrice, kChange, kInflow, kDataTime, kOtherField };

Field fieldNamed(std::string_view name) {
    switch (name.size()) {
        case 2:
            return name == "f2" ? kPrice : kOtherField;
        case 3:
            return name == "f12" ? kCode : name == "f14" ? kName : kOtherField;
        case 4:
            return name == "f174"   ? kInflow
                   : name == "f160" ? kChange
                   : name == "f124" ? kDataTime
                                    : kOtherField;
        default:
            return kOtherField;
    }
}

// A field as it stood in the row: a number, or the text form of any other value (UTF-8).
struct FieldValue {
    bool isNumber = false;
    JsonNumber number;
    std::string_view text;
};

// textToSingle of the number's shortest text: the nearest single, an infinity beyond the
// single range; the texts of NaN and the infinities hold no digits and read as 0, and -0
// is written "0".
float singleOf(double value) {
    if (!std::isfinite(value) || value == 0)
        return 0;
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Taken into the row's reading, as is int64Of below: each runs once for most fields.
[[gnu::always_inline]] inline float singleOf(const JsonNumber& number) {
    switch (number.kind) {
        case JsonNumber::Kind::Signed:
            return singleOf(static_cast<double>(number.signedValue));
        case JsonNumber::Kind::Unsigned:
            return singleOf(static_cast<double>(number.unsignedValue));
        case JsonNumber::Kind::Floating:
            break;
    }
    return singleOf(number.floatingValue);
}

float singleOf(const FieldValue& field) {
    return field.isNumber ? singleOf(field.number) : textToSingle(gbkFromUtf8Json(field.text));
}

// textToInt64 of the number's shortest text.
[[gnu::always_inline]] inline std::int64_t int64Of(const JsonNumber& number) {
    switch (number.kind) {
        case JsonNumber::Kind::Signed:
            return number.signedValue;
        case JsonNumber::Kind::Unsigned: {
            constexpr auto kLargest =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return static_cast<std::int64_t>(std::min(number.unsignedValue, kLargest));
        }
        case JsonNumber::Kind::Floating:
            break;
    }
    // Between 1 and 2^53 the shortest text holds the whole part exactly, before any point;
    // elsewhere it may be an exponent form or round the whole part, so it is read as text.
    const double value = number.floatingValue;
    if (std::fabs(value) >= 1 && std::fabs(value) < 9007199254740992.0)
        return static_cast<std::int64_t>(value);
    return textToInt64(scriptNumberText(value));
}

std::int64_t int64Of(const FieldValue& field) {
    return field.isNumber ? int64Of(field.number) : textToInt64(gbkFromUtf8Json(field.text));
}

// The field's text, UTF-8.
void assignText(std::string& out, const FieldValue& field) {
    if (!field.isNumber) {
        out.assign(field.text);
        return;
    }
    switch (field.number.kind) {
        case JsonNumber::Kind::Signed:
            out = scriptNumberText(field.number.signedValue);
            return;
        case JsonNumber::Kind::Unsigned:
            out = scriptNumberText(field.number.unsignedValue);
            return;
        case JsonNumber::Kind::Floating:
            break;
    }
    out = scriptNumberText(field.number.floatingValue);
}

// Sets the row's number field from the value (a FieldValue or a JsonNumber); false for a
// field that holds no number (the code, the name, any other).
template <typename Value>
bool setNumberField(Field field, const Value& value, QuotePageRow& row) {
    switch (field) {
        case kPrice:
            row.record.price = singleOf(value);
            return true;
        case kChange:
            row.record.tenDayChange = singleOf(value);
            return true;
        case kInflow:
            row.record.tenDayNetInflow = int64Of(value);
            return true;
        case kDataTime:
            row.dataTime = int64Of(value);
            return true;
        default:
            return false;
    }
}

// A row whose fields are all missing (or that is no object): what each field reads as then.
const QuotePageRow& rowWithoutFields() {
    static const QuotePageRow row = [] {
        const FieldValue missing;
        QuotePageRow empty;
        empty.record.price = singleOf(missing);
        empty.record.tenDayChange = singleOf(missing);
        empty.record.tenDayNetInflow = int64Of(missing);
        empty.dataTime = int64Of(missing);
        return empty;
    }();
    return row;
}

// Reads the page's structure, and each row's fields as they come into the row (a field given
// again overwrites what it gave before). A code or name whose characters the memo knows is
// turned into GBK at once; the others stay UTF-8 until the page is whole.
class PageReader {
  public:
    PageReader(std::string_view body, const GbkCharacterMemo& memo) : cursor_(body), memo_(memo) {}

    // Which texts of the page's rows are still UTF-8, by row: kCodeLeft and kNameLeft.
    const std::vector<std::uint8_t>& utf8Left() const { return utf8Left_; }
    static constexpr std::uint8_t kCodeLeft = 1;
    static constexpr std::uint8_t kNameLeft = 2;

    // The page's rows, or false when the body is no ranking.
    bool read(std::vector<QuotePageRow>& rows) {
        rows_ = &rows;
        cursor_.skipBlanks();
        bool isNull = false;
        if (cursor_.peek() == '{') {
            if (!readRoot())
                return false;
        } else {
            isNull = cursor_.peek() == 'n';
            if (!skipValue(0))
                return false;
        }
        cursor_.skipBlanks();
        return cursor_.atEnd() && !isNull;
    }

  private:
    // Opens the object or array at the cursor, one level below `depth`.
    bool enter(int depth) {
        if (depth + 1 > kJsonMaxNesting)
            return cursor_.fail("nesting too deep", kJsonTooDeep);
        cursor_.moveTo(cursor_.at() + 1);
        return true;
    }

    // The members of the object at the cursor, each name handed to `member` with the cursor
    // on its value.
    template <typename Member>
    bool readMembers(int depth, Member member) {
        if (!enter(depth))
            return false;
        if (cursor_.take('}'))
            return true;
        for (;;) {
            cursor_.skipBlanks();
            if (cursor_.peek() != '"')
                return cursor_.fail("expected a member name");
            std::string_view name;
            if (!cursor_.readStringView(name, name_))
                return false;
            if (!cursor_.take(':'))
                return cursor_.fail("expected ':'");
            cursor_.skipBlanks();
            if (!member(name))
                return false;
            if (cursor_.take(','))
                continue;
            if (cursor_.take('}'))
                return true;
            return cursor_.fail("expected ',' or '}'");
        }
    }

    bool readRoot() {
        return readMembers(0, [this](std::string_view name) {
            if (name != "data")
                return skipValue(1);
            // A name given again counts with its last value.
            clearRows();
            if (cursor_.peek() != '{')
                return skipValue(1);
            return readMembers(1, [this](std::string_view dataMember) {
                if (dataMember != "diff")
                    return skipValue(2);
                clearRows();
                return cursor_.peek() == '[' ? readRows() : skipValue(2);
            });
        });
    }

    bool readRows() {
        if (!enter(2))
            return false;
        if (cursor_.take(']'))
            return true;
        rows_->reserve(kRowsOfAPage);
        utf8Left_.reserve(kRowsOfAPage);
        bool ended = false;  // a row below the minimum came: what follows is never read
        for (;;) {
            cursor_.skipBlanks();
            if (ended) {
                if (!skipValue(3))
                    return false;
            } else {
                QuotePageRow& row = rows_->emplace_back(rowWithoutFields());
                utf8Left_.push_back(0);
                if (cursor_.peek() == '{') {
                    const std::size_t start = cursor_.at();
                    if (!readPlainRow(row, utf8Left_.back())) {
                        // Read again the general way, from a row without fields.
                        row = rowWithoutFields();
                        utf8Left_.back() = 0;
                        cursor_.moveTo(start);
                        if (!readRow(row))
                            return false;
                    }
                } else if (!skipValue(3)) {
                    return false;
                }
                ended = isBelowMinimumInflow(row.record.tenDayNetInflow);
            }
            if (cursor_.take(','))
                continue;
            if (cursor_.take(']'))
                return true;
            return cursor_.fail("expected ',' or ']'");
        }
    }

    bool readRow(QuotePageRow& row) {
        std::uint8_t& left = utf8Left_.back();
        return readMembers(3, [this, &row, &left](std::string_view name) {
            const Field field = fieldNamed(name);
            if (field == kOtherField)
                return skipValue(4);
            if (readKnownTextField(field, row, left))
                return true;
            FieldValue value;
            if (!readField(value))
                return false;
            if (field == kCode)
                assignGbk(row.record.code, value, kCodeLeft, left);
            else if (field == kName)
                assignGbk(row.record.name, value, kNameLeft, left);
            else
                setNumberField(field, value, row);
            return true;
        });
    }

    // The row at the cursor read as readRow reads it, when it is written the way the service
    // writes its rows: no blanks, member names of plain ASCII, and each value a number or a
    // string, a code or name one of characters the memo knows. False for any other row (the
    // cursor then anywhere inside it), which the caller reads again the general way.
    bool readPlainRow(QuotePageRow& row, std::uint8_t& left) {
        const char* const first = cursor_.text().data();
        const char* const last = first + cursor_.text().size();
        const char* p = first + cursor_.at() + 1;  // past '{'
        for (std::size_t member = 0;; ++member) {
            Field field = kOtherField;
            if (!takeRowMemberLike(member, p, last, field)) {
                if (p == last || *p != '"')
                    return false;
                const char* const start = p;
                const char* const name = ++p;
                while (p != last && JsonCursor::isPlainStringByte(*p))
                    ++p;
                if (last - p < 2 || p[0] != '"' || p[1] != ':')
                    return false;
                field = fieldNamed(std::string_view(name, static_cast<std::size_t>(p - name)));
                p += 2;
                noteRowMember(member, std::string_view(start, static_cast<std::size_t>(p - start)),
                              field);
            }
            cursor_.moveTo(static_cast<std::size_t>(p - first));
            if (!readPlainValue(field, row, left))
                return false;
            p = first + cursor_.at();
            if (p == last)
                return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p != '}')
                return false;
            cursor_.moveTo(static_cast<std::size_t>(p + 1 - first));
            return true;
        }
    }

    // The service writes the members of every row in the same order: each name as it stood
    // in the row before ("f12": with its quotes and colon), taken with one comparison of
    // eight bytes when it comes again at the same place.
    struct RowMember {
        std::uint64_t bytes = 0;
        std::uint64_t mask = 0;  // the bytes of the name: 0xFF each
        std::size_t length = 0;
        Field field = kOtherField;
    };
    static constexpr std::size_t kNoted = 16;

    // Takes the member name at `p` when it is the one noted at this place, its field in
    // `field`.
    bool takeRowMemberLike(std::size_t member, const char*& p, const char* last,
                           Field& field) const {
        if (member >= rowMembers_.size() || last - p < 8)
            return false;
        const RowMember& noted = rowMembers_[member];
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        if (noted.length == 0 || ((bytes ^ noted.bytes) & noted.mask) != 0)
            return false;
        p += noted.length;
        field = noted.field;
        return true;
    }

    // Notes the member name (`"name":`) read at this place of a row.
    void noteRowMember(std::size_t member, std::string_view quoted, Field field) {
        if (member >= kNoted || quoted.size() > 8)
            return;
        if (rowMembers_.size() <= member)
            rowMembers_.resize(member + 1);
        RowMember& noted = rowMembers_[member];
        noted.bytes = 0;
        std::memcpy(&noted.bytes, quoted.data(), quoted.size());
        noted.mask = 0;
        std::memset(&noted.mask, 0xFF, quoted.size());
        noted.length = quoted.size();
        noted.field = field;
    }

    // A field's value for readPlainRow: false for one it leaves to the general way.
    bool readPlainValue(Field field, QuotePageRow& row, std::uint8_t& left) {
        const char c = cursor_.peek();
        if (c == '"') {
            if (field == kOtherField)
                return cursor_.skipString();
            return readKnownTextField(field, row, left);  // false for a number field as text
        }
        if (c != '-' && (c < '0' || c > '9'))
            return false;
        if (field == kOtherField)
            return cursor_.skipNumber();
        JsonNumber number;
        return cursor_.readNumber(number) && setNumberField(field, number, row);
    }

    // The code or name field at the cursor read by readKnownText, its text then no longer
    // UTF-8; false for any other field, or a text readKnownText leaves.
    bool readKnownTextField(Field field, QuotePageRow& row, std::uint8_t& left) {
        if (field == kCode && readKnownText(row.record.code)) {
            left &= static_cast<std::uint8_t>(~kCodeLeft);
            return true;
        }
        if (field == kName && readKnownText(row.record.name)) {
            left &= static_cast<std::uint8_t>(~kNameLeft);
            return true;
        }
        return false;
    }

    // The string at the cursor in GBK, in one pass from its UTF-8 bytes, when it is short,
    // holds no escape and the memo knows its characters; false, and the cursor where it was,
    // otherwise (readField then reads it).
    bool readKnownText(std::string& out) {
        if (cursor_.peek() != '"')
            return false;
        // No character takes more bytes in GBK than in UTF-8: the text of the first kLongest
        // bytes after the quote fits.
        constexpr std::size_t kLongest = 64;
        char gbk[kLongest];
        std::size_t written = 0;
        const std::string_view text = cursor_.text().substr(0, cursor_.at() + 1 + kLongest);
        for (std::size_t at = cursor_.at() + 1; at < text.size();) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                // Cleared, then appended: std::string's assign takes a far longer way.
                out.clear();
                out.append(gbk, written);
                cursor_.moveTo(at + 1);
                return true;
            }
            if (c < 0x80) {
                if (c < 0x20 || c == '\\')
                    return false;
                gbk[written++] = static_cast<char>(c);
                ++at;
                continue;
            }
            char32_t code = 0;
            const std::size_t length = utf8CharacterAt(text, at, code);
            const std::size_t bytes = length == 0 ? 0 : memo_.writeKnown(code, gbk + written);
            if (bytes == 0)
                return false;
            written += bytes;
            at += length;
        }
        return false;
    }

    // The field's value, its text valid until the next field is read.
    bool readField(FieldValue& field) {
        switch (cursor_.peek()) {
            case '"':
                return cursor_.readStringView(field.text, text_);
            case 't':
                field.text = "true";
                return cursor_.readWord("true");
            case 'f':
                field.text = "false";
                return cursor_.readWord("false");
            case 'n':
                return cursor_.readWord("null");
            case '{':
            case '[': {
                const std::size_t start = cursor_.at();
                if (!skipValue(4))
                    return false;
                const std::string_view json = cursor_.text().substr(start, cursor_.at() - start);
                text_.clear();
                if (std::optional<OrderedJson> value = readJson(json, kJsonMaxNesting))
                    text_ = jsonValueText(*value);
                field.text = text_;
                return true;
            }
            default:
                field.isNumber = true;
                return cursor_.readNumber(field.number);
        }
    }

    // Passes over the value at the cursor, checking its grammar; `depth` is the number of
    // objects and arrays around it.
    bool skipValue(int depth) {
        cursor_.skipBlanks();
        switch (cursor_.peek()) {
            case '{':
                return readMembers(
                    depth, [this, depth](std::string_view) { return skipValue(depth + 1); });
            case '[': {
                if (!enter(depth))
                    return false;
                if (cursor_.take(']'))
                    return true;
                for (;;) {
                    if (!skipValue(depth + 1))
                        return false;
                    if (cursor_.take(','))
                        continue;
                    if (cursor_.take(']'))
                        return true;
                    return cursor_.fail("expected ',' or ']'");
                }
            }
            case '"':
                return cursor_.skipString();
            case 't':
                return cursor_.readWord("true");
            case 'f':
                return cursor_.readWord("false");
            case 'n':
                return cursor_.readWord("null");
            case '\0':
                if (cursor_.atEnd())
                    return cursor_.fail("unexpected end of text");
                return cursor_.fail("unexpected character");
            default:
                return cursor_.skipNumber();
        }
    }

    void clearRows() {
        rows_->clear();
        utf8Left_.clear();
    }

    // The field's text, in GBK when it is plain ASCII or the memo knows its characters; in
    // UTF-8 otherwise, noted by `flag` in `left`.
    void assignGbk(std::string& out, const FieldValue& field, std::uint8_t flag,
                   std::uint8_t& left) const {
        left &= static_cast<std::uint8_t>(~flag);
        if (field.isNumber || isAsciiText(field.text)) {
            assignText(out, field);
        } else if (!memo_.convertKnown(field.text, out)) {
            assignText(out, field);
            left |= flag;
        }
    }

    JsonCursor cursor_;
    const GbkCharacterMemo& memo_;
    std::vector<QuotePageRow>* rows_ = nullptr;
    std::vector<std::uint8_t> utf8Left_;
    std::vector<RowMember> rowMembers_;
    std::string name_;  // a member name that needed decoding
    std::string text_;  // a field's text that needed decoding
};

bool pageFrom(std::string_view body, GbkCharacterMemo& memo, QuotePage& page) {
    page.rows.clear();
    PageReader reader(body, memo);
    if (!reader.read(page.rows))
        return false;
    std::vector<std::string*> texts;
    for (std::size_t row = 0; row < page.rows.size(); ++row) {
        const std::uint8_t left = reader.utf8Left()[row];
        if ((left & PageReader::kCodeLeft) != 0)
            texts.push_back(&page.rows[row].record.code);
        if ((left & PageReader::kNameLeft) != 0)
            texts.push_back(&page.rows[row].record.name);
    }
    memo.convert(texts);
    return true;
}

}  // namespace

bool readQuotePage(std::string_view body, GbkCharacterMemo& memo, QuotePage& page) {
    // JSON has no place for a zero byte, so a body that reads holds none, and only one that
    // does not read is looked at again up to its first zero byte.
    if (pageFrom(body, memo, page))
        return true;
    const std::string_view counted = body.substr(0, body.find('\0'));
    if (counted.size() < body.size() && pageFrom(counted, memo, page))
        return true;
    if (isWellFormedUtf8(counted)) {
        page.rows.clear();
        return false;
    }
    // Malformed bytes read as the converter's "?", as in the page's GBK text.
    if (pageFrom(gbkToUtf8(utf8ToGbk(counted)), memo, page))
        return true;
    page.rows.clear();
    return false;
}

std::optional<QuotePage> readQuotePage(std::string_view body, GbkCharacterMemo& memo) {
    QuotePage page;
    if (!readQuotePage(body, memo, page))
        return std::nullopt;
    return page;
}

std::optional<QuotePage> readQuotePage(std::string_view body) {
    GbkCharacterMemo memo;
    return readQuotePage(body, memo);
}

}  // namespace kestrum
