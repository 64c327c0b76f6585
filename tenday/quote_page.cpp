#include "tenday/quote_page.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "common/charset.h"
#include "common/number_text.h"
#include "tenday/json_cursor.h"
#include "tenday/json_value_text.h"
#include "tenday/script_number_text.h"

namespace kestrum {

bool isBelowMinimumInflow(std::int64_t inflow) {
    return static_cast<double>(inflow) - static_cast<double>(kMinimumTenDayInflow) < -0.0000001;
}

namespace {

// The fields a row is read for, in the order of FieldValues.
enum Field { kCode, kName, kPrice, kChange, kInflow, kDataTime, kFieldCount };

Field fieldNamed(std::string_view name) {
    if (name == "f12")
        return kCode;
    if (name == "f14")
        return kName;
    if (name == "f2")
        return kPrice;
    if (name == "f160")
        return kChange;
    if (name == "f174")
        return kInflow;
    if (name == "f124")
        return kDataTime;
    return kFieldCount;
}

// A field as it stood in the row: a number, or the text form of any other value (UTF-8).
struct FieldValue {
    bool isNumber = false;
    JsonNumber number;
    std::string text;
};

using FieldValues = std::array<FieldValue, kFieldCount>;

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

float singleOf(const FieldValue& field) {
    if (!field.isNumber)
        return textToSingle(gbkFromUtf8Json(field.text));
    switch (field.number.kind) {
        case JsonNumber::Kind::Signed:
            return singleOf(static_cast<double>(field.number.signedValue));
        case JsonNumber::Kind::Unsigned:
            return singleOf(static_cast<double>(field.number.unsignedValue));
        case JsonNumber::Kind::Floating:
            break;
    }
    return singleOf(field.number.floatingValue);
}

// textToInt64 of the number's shortest text.
std::int64_t int64Of(const FieldValue& field) {
    if (!field.isNumber)
        return textToInt64(gbkFromUtf8Json(field.text));
    switch (field.number.kind) {
        case JsonNumber::Kind::Signed:
            return field.number.signedValue;
        case JsonNumber::Kind::Unsigned: {
            constexpr auto kLargest =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return static_cast<std::int64_t>(std::min(field.number.unsignedValue, kLargest));
        }
        case JsonNumber::Kind::Floating:
            break;
    }
    // Between 1 and 2^53 the shortest text holds the whole part exactly, before any point;
    // elsewhere it may be an exponent form or round the whole part, so it is read as text.
    const double value = field.number.floatingValue;
    if (std::fabs(value) >= 1 && std::fabs(value) < 9007199254740992.0)
        return static_cast<std::int64_t>(value);
    return textToInt64(scriptNumberText(value));
}

std::string textOf(const FieldValue& field) {
    if (!field.isNumber)
        return field.text;
    switch (field.number.kind) {
        case JsonNumber::Kind::Signed:
            return scriptNumberText(field.number.signedValue);
        case JsonNumber::Kind::Unsigned:
            return scriptNumberText(field.number.unsignedValue);
        case JsonNumber::Kind::Floating:
            break;
    }
    return scriptNumberText(field.number.floatingValue);
}

// Reads the page's structure. The rows' texts stay UTF-8 until the page is whole.
class PageReader {
  public:
    explicit PageReader(std::string_view body) : cursor_(body) {}

    // The rows' fields, or false when the body is no ranking.
    bool read(std::vector<FieldValues>& rows) {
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
            rows_->clear();
            if (cursor_.peek() != '{')
                return skipValue(1);
            return readMembers(1, [this](std::string_view dataMember) {
                if (dataMember != "diff")
                    return skipValue(2);
                rows_->clear();
                return cursor_.peek() == '[' ? readRows() : skipValue(2);
            });
        });
    }

    bool readRows() {
        if (!enter(2))
            return false;
        if (cursor_.take(']'))
            return true;
        bool ended = false;  // a row below the minimum came: what follows is never read
        for (;;) {
            cursor_.skipBlanks();
            if (ended) {
                if (!skipValue(3))
                    return false;
            } else {
                FieldValues& row = rows_->emplace_back();
                if (cursor_.peek() == '{') {
                    if (!readRow(row))
                        return false;
                } else if (!skipValue(3)) {
                    return false;
                }
                ended = isBelowMinimumInflow(int64Of(row[kInflow]));
            }
            if (cursor_.take(','))
                continue;
            if (cursor_.take(']'))
                return true;
            return cursor_.fail("expected ',' or ']'");
        }
    }

    bool readRow(FieldValues& row) {
        return readMembers(3, [this, &row](std::string_view name) {
            const Field field = fieldNamed(name);
            if (field == kFieldCount)
                return skipValue(4);
            return readField(row[field]);
        });
    }

    bool readField(FieldValue& field) {
        // A name given again counts with its last value.
        field.isNumber = false;
        field.text.clear();
        switch (cursor_.peek()) {
            case '"': {
                std::string_view text;
                if (!cursor_.readStringView(text, field.text))
                    return false;
                if (text.data() != field.text.data())
                    field.text.assign(text);
                return true;
            }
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
                if (std::optional<OrderedJson> value = readJson(json, kJsonMaxNesting))
                    field.text = jsonValueText(*value);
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

    JsonCursor cursor_;
    std::vector<FieldValues>* rows_ = nullptr;
    std::string name_;
};

// Turns the texts into GBK, those that need it in one conversion: the converter reads each
// character on its own, so a text converted between zero bytes comes out as it would alone.
void convertToGbk(const std::vector<std::string*>& texts) {
    std::string joined;
    std::vector<std::string*> pending;
    for (std::string* text : texts) {
        if (isAsciiText(*text))
            continue;
        if (text->find('\0') != std::string::npos) {
            *text = utf8ToGbk(*text);
            continue;
        }
        joined += *text;
        joined += '\0';
        pending.push_back(text);
    }
    if (pending.empty())
        return;
    const std::string converted = utf8ToGbk(joined);
    std::size_t at = 0;
    for (std::string* text : pending) {
        const std::size_t end = converted.find('\0', at);
        if (end == std::string::npos) {
            // Not what the converter does; each text on its own then.
            for (std::string* each : pending)
                *each = utf8ToGbk(*each);
            return;
        }
        *text = converted.substr(at, end - at);
        at = end + 1;
    }
}

QuotePage pageOf(std::vector<FieldValues>& fields) {
    QuotePage page;
    page.rows.resize(fields.size());
    std::vector<std::string*> texts;
    texts.reserve(fields.size() * 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FieldValues& row = fields[i];
        QuotePageRow& out = page.rows[i];
        out.record.code = textOf(row[kCode]);
        out.record.name = textOf(row[kName]);
        texts.push_back(&out.record.code);
        texts.push_back(&out.record.name);
        out.record.price = singleOf(row[kPrice]);
        out.record.tenDayChange = singleOf(row[kChange]);
        out.record.tenDayNetInflow = int64Of(row[kInflow]);
        out.dataTime = int64Of(row[kDataTime]);
    }
    convertToGbk(texts);
    return page;
}

}  // namespace

std::optional<QuotePage> readQuotePage(std::string_view body) {
    body = body.substr(0, body.find('\0'));
    std::vector<FieldValues> rows;
    if (PageReader(body).read(rows))
        return pageOf(rows);
    if (isWellFormedUtf8(body))
        return std::nullopt;
    // Malformed bytes read as the converter's "?", as in the page's GBK text.
    const std::string repaired = gbkToUtf8(utf8ToGbk(body));
    rows.clear();
    if (PageReader(repaired).read(rows))
        return pageOf(rows);
    return std::nullopt;
}

}  // namespace kestrum
