// The settings file on Windows: our own profile text over the wide file calls, checked
// against the system's profile functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/charset.h"
#include "common/settings/settings_file.h"
#include "platform/win32/win32_file_system.h"
#include "temporary_folder.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The system's reading of a value (the …A profile function, bytes as they are in the file).
// The file name is plain ASCII, which every ANSI code page reads alike.
std::string systemProfileValue(const std::string& asciiPath, const std::string& section,
                               const std::string& key) {
    char value[10240] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value,
                             asciiPath.c_str());
    return value;
}

TEST(Win32SettingsFile, SkinValueUnderTheChineseNameKeepsEveryOtherByte) {
    TemporaryFolder folder;
    win32::Win32FileSystem files;
    const fs::path widePath = folder.path() / L"Kestrum.旬.ini";
    const std::string before = "; " + gbk("用户的注释") + "\r\n[Other]\r\nkey = value \r\n\r\n[" +
                               gbk("设置") + "]\r\n" + gbk("颜色") + "=2\r\n" + gbk("字体") + "=" +
                               gbk("微软雅黑") + "\r\n[Last]\r\nx=1";
    writeBytes(widePath, before);

    SettingsFile settings(files, folder.utf8Path() + "\\Kestrum.旬.ini");
    EXPECT_EQ(settings.read(gbk("设置"), gbk("颜色")), "2");
    ASSERT_TRUE(settings.write(gbk("设置"), gbk("颜色"), "1"));

    std::string expected = before;
    expected.replace(expected.find(gbk("颜色") + "=2"), gbk("颜色").size() + 2, gbk("颜色") + "=1");
    EXPECT_EQ(bytesOf(widePath), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "one file, under its own name";
}

TEST(Win32SettingsFile, AgreesWithTheSystemProfileFunctions) {
    TemporaryFolder folder;
    win32::Win32FileSystem files;
    const std::string path = folder.utf8Path() + "\\agree.ini";
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"skin", gbk("设置"), gbk("颜色"), "2"},
        {"chinese value", gbk("设置"), gbk("字体"), gbk("微软雅黑")},
        {"second section", "Other", "Key", "a value with spaces"},
        {"negative number", gbk("设置"), gbk("颜色"), "-3"},
    };
    // Ours writes, the system reads.
    SettingsFile settings(files, path);
    for (const Case& c : cases) {
        ASSERT_TRUE(settings.write(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(systemProfileValue(path, c.section, c.key), c.value) << c.name;
    }
    // The system writes, ours reads: in a new file, in an existing section, letter case aside.
    const std::string systemPath = folder.utf8Path() + "\\system.ini";
    SettingsFile systemWritten(files, systemPath);
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(),
                                               systemPath.c_str()))
            << c.name;
        EXPECT_EQ(systemWritten.read(c.section, c.key), c.value) << c.name;
    }
    EXPECT_EQ(systemWritten.read("OTHER", "key"), "a value with spaces");
}

TEST(Win32SettingsFile, MissingFileIsCreatedWithSectionAndKey) {
    TemporaryFolder folder;
    win32::Win32FileSystem files;
    SettingsFile settings(files, folder.utf8Path() + "\\Kestrum.日.ini");
    EXPECT_EQ(settings.read(gbk("设置"), gbk("颜色")), "");
    ASSERT_TRUE(settings.write(gbk("设置"), gbk("颜色"), "1"));
    EXPECT_EQ(bytesOf(folder.path() / L"Kestrum.日.ini"),
              "[" + gbk("设置") + "]\r\n" + gbk("颜色") + "=1\r\n");
}

}  // namespace
}  // namespace kestrum
