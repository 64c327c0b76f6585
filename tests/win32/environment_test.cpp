/*
 * Checks win32::environmentVariable against values set with SetEnvironmentVariableW. Text comes
 * back converted to GBK, and an empty value stays an empty string rather than missing. A
 * 5000-character value is read whole, and an unset variable gives nullopt.
 */
#include "platform/win32/environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "common/charset.h"

namespace kestrum {
namespace {

TEST(Win32Environment, SetEmptyLongAndMissingVariables) {
    struct Case {
        const char* name;
        const wchar_t* wideValue;  // null: not set
        std::optional<std::string> expected;
    };
    const std::wstring longValue(5000, L'x');
    const Case cases[] = {
        {"address", L"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"chinese", L"行情", gbk("行情")},
        {"empty", L"", ""},
        {"longer than the first buffer", longValue.c_str(), std::string(5000, 'x')},
        {"missing", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null value deletes the variable.
        ASSERT_TRUE(SetEnvironmentVariableW(L"KESTRUM_TEST_VARIABLE", c.wideValue)) << c.name;
        EXPECT_EQ(win32::environmentVariable("KESTRUM_TEST_VARIABLE"), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
