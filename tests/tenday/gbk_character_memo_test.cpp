#include "tenday/gbk_character_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/charset.h"

namespace kestrum {
namespace {

// Whatever the memo already knows, each text comes out as the converter gives it whole.
TEST(GbkCharacterMemo, GivesWhatTheConverterGivesTheWholeText) {
    const std::vector<std::string> texts = {
        "",
        "600000",
        "平安银行",
        "*ST 华数",
        "Ａ股 样本\n\"\\/",
        "€ £ ¥ ©",                        // one- and two-byte UTF-8, some not GBK
        "泰文 ภาษา",                      // a script GBK lacks: "?"
        "😀 x 😀",                          // beyond U+FFFF: the text goes whole
        std::string("中\0文", 5),         // a zero byte: the text goes whole
        "bad\xFFname",                    // malformed: the text goes whole
        "cut\xE4\xB8",                    // cut short
        "\xC0\xAF over\xED\xA0\x80long",  // overlong form, surrogate
        "锘匡豢 龘 〇 ㈠ ⅰ ⒈ ︰ ",        // rarer GBK rows
    };
    GbkCharacterMemo memo;
    for (int pass = 1; pass <= 2; ++pass) {
        std::vector<std::string> converted = texts;
        std::vector<std::string*> pointers;
        for (std::string& text : converted)
            pointers.push_back(&text);
        memo.convert(pointers);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(converted[i], utf8ToGbk(texts[i])) << "text " << i << ", pass " << pass;
    }
    // Everything the batches brought is known now, but only whole texts of such characters
    // convert without the converter.
    for (const std::string& text : texts) {
        std::string gbk = "untouched";
        if (memo.convertKnown(text, gbk))
            EXPECT_EQ(gbk, utf8ToGbk(text)) << text;
        else
            EXPECT_EQ(gbk, "untouched") << text;
    }
    std::string gbk;
    EXPECT_TRUE(memo.convertKnown("银行 样本", gbk));
    EXPECT_EQ(gbk, utf8ToGbk("银行 样本"));
    EXPECT_FALSE(memo.convertKnown("新字", gbk)) << "characters never seen";
    EXPECT_FALSE(memo.convertKnown("😀", gbk));
    EXPECT_EQ(gbk, utf8ToGbk("银行 样本"));
}

}  // namespace
}  // namespace kestrum
