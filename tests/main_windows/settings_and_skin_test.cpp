/*
 * Tests how each program reads its skin number from the settings file at start, steps it with the
 * star label, and writes it back at exit. It also tests which controls take the skin colours. Each
 * case starts a program on a MemoryFileSystem rooted at kFolder and seeds the settings file with
 * settingsText or raw bytes. It then fires created, presses the skin label, fires destroying, and
 * inspects the stored bytes and writeCount. expectSkin compares control colours with
 * SkinTable::colours for the expected number, across the roles listed in the skin's targets.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "common/charset.h"
#include "common/path_text.h"
#include "common/skin/skin_table.h"
#include "support/program_harness.h"
#include "support/settings_text.h"

namespace kestrum {
namespace {

// Current directory of the in-memory file system. The settings path is this folder, then
// kPathSeparator, then the program's settings file name.
const std::string kFolder = "/opt/kestrum";

// The colours a skin gives, read back from controls of each role.
void expectSkin(Form& form, const WindowSkin& skin, int skinNumber, const std::string& where) {
    // Takes the reference colours for the number and checks each role group. List views need
    // background, text background and text colour, and action labels need background and text. The
    // other groups are checked for text colour only, and sort headings share the choice text
    // colour.
    const SkinColours colours = SkinTable::colours(skinNumber);
    EXPECT_EQ(form.backgroundColour(), colours.windowBackground) << where;
    const SkinTargets& targets = skin.targets();
    for (const std::string& name : targets.listViews) {
        EXPECT_EQ(form.control(name).listBackground(), colours.listBackground) << where;
        EXPECT_EQ(form.control(name).listTextBackground(), colours.listBackground) << where;
        EXPECT_EQ(form.control(name).listTextColour(), colours.listText) << where;
    }
    for (const std::string& name : targets.actionLabels) {
        EXPECT_EQ(form.control(name).backgroundColour(), colours.actionBackground) << where;
        EXPECT_EQ(form.control(name).textColour(), colours.actionText) << where << " " << name;
    }
    for (const std::string& name : targets.infoLabels)
        EXPECT_EQ(form.control(name).textColour(), colours.infoText) << where << " " << name;
    for (const std::string& name : targets.choiceLabels)
        EXPECT_EQ(form.control(name).textColour(), colours.choiceText) << where << " " << name;
    for (const std::string& name : targets.sortHeadings)
        EXPECT_EQ(form.control(name).textColour(), colours.choiceText) << where << " " << name;
}

TEST(MainWindowSettings, SkinNumberReadAtStartSteppedByTheStarAndWrittenAtExitWhenChanged) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // GBK value under 设置/颜色; none: no file
        int startSkin;
        std::vector<int> skinsAfterClicks;  // one per click on the star
    };
    // Only 1 and 2 survive as start skins. A full-width digit and " 2abc" both read as 2, while 0,
    // 3, negatives and both int extremes start on 1. Clicks alternate between 1 and 2 from the
    // start skin: stored "1" with three clicks goes 2, 1, 2.
    const Case cases[] = {
        {"no file", std::nullopt, 1, {}},
        {"stored 2", "2", 2, {1}},
        {"full-width 2", gbk("２"), 2, {}},
        {"blank, 2 and letters", " 2abc", 2, {}},
        {"empty value", "", 1, {}},
        {"cycles", "1", 1, {2, 1, 2}},
        // Numbers without a skin of their own start on skin 1, whose colours can be seen.
        {"letters only (reads as 0)", "abc", 1, {2, 1}},
        {"0", "0", 1, {2}},
        {"3", "3", 1, {}},
        {"above the range", "5", 1, {2, 1, 2}},
        {"full-width sign, space and digits", gbk("　－３"), 1, {2}},
        {"negative", "-3", 1, {2, 1, 2, 1, 2}},
        {"the smallest number", "-2147483648", 1, {2}},
        {"the largest number", "2147483647", 1, {2, 1}},
    };
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (const Case& c : cases) {
            const std::string where = std::string(program.name) + ", " + c.name;
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            const std::string path = kFolder + kPathSeparator + program.settingsFile;
            // With no stored value no file is placed, so the program starts from a missing file.
            if (c.stored)
                files.files[path] = settingsText(*c.stored);

            auto running = program.start(services, files);
            Form& form = running->form();
            // The number stays 0 until fireCreated, which shows the settings are read only when
            // the window is created.
            EXPECT_EQ(running->skin().skinNumber(), 0) << where << ": 0 before the window exists";
            form.fireCreated();
            EXPECT_EQ(running->skin().skinNumber(), c.startSkin) << where;
            expectSkin(form, running->skin(), c.startSkin, where + " at start");

            // Start-up may repaint to show its progress; only the star's repaints count here.
            const int repaintsAtStart = services.repaintCount;
            int expected = c.startSkin;
            for (std::size_t click = 0; click < c.skinsAfterClicks.size(); ++click) {
                form.press(program.ids.skinLabel);
                expected = c.skinsAfterClicks[click];
                EXPECT_EQ(running->skin().skinNumber(), expected) << where << " click " << click;
                expectSkin(form, running->skin(), expected, where + " after a click");
            }
            // Only kestrum_ri has repaintsAfterStep set. There each click adds exactly one
            // repaint, and in kestrum_xun clicks add none.
            EXPECT_EQ(services.repaintCount - repaintsAtStart,
                      program.repaintsAfterStep ? static_cast<int>(c.skinsAfterClicks.size()) : 0)
                << where;

            form.fireDestroying();
            // Exit has three outcomes. A changed number is written as a fresh settingsText. An
            // unchanged number leaves an existing file's bytes as stored, even odd ones like "
            // 2abc". With no file and no change, no file is created. An even number of clicks ends
            // on the start skin, so it counts as unchanged.
            if (expected != c.startSkin) {
                EXPECT_EQ(files.files[path], settingsText(std::to_string(expected))) << where;
            } else if (c.stored) {
                EXPECT_EQ(files.files[path], settingsText(*c.stored)) << where << ": not rewritten";
            } else {
                EXPECT_EQ(files.files.count(path), 0u) << where << ": not created";
            }
            // Whenever the number ends where it began, nothing is written at all, not even the
            // same text again.
            if (expected == c.startSkin) {
                EXPECT_EQ(files.writeCount, 0) << where;
            }
        }
    }
}

// Two copies of a program open at once: the one whose skin ends as it began must not write
// its number over what the other saved when it closed.
TEST(MainWindowSettings, ARunThatEndsOnTheSkinItStartedWithLeavesAnotherRunsChange) {
    struct Case {
        const char* name;
        int clicks;
        std::string expected;
    };
    // Each case starts from "1", and before exit the file is replaced with another section
    // followed by "5". Zero or two clicks end on 1, so the 5 must survive. One click ends on 2,
    // which replaces only the 5 and keeps the other section.
    const Case cases[] = {
        {"no click", 0, "5"},
        {"there and back", 2, "5"},
        {"a change of its own is written", 1, "2"},
    };
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (const Case& c : cases) {
            const std::string where = std::string(program.name) + ", " + c.name;
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            const std::string path = kFolder + kPathSeparator + program.settingsFile;
            files.files[path] = settingsText("1");
            auto running = program.start(services, files);
            running->form().fireCreated();
            for (int click = 0; click < c.clicks; ++click)
                running->form().press(program.ids.skinLabel);
            // Meanwhile the other copy (or the user's editor) saves a number of its own.
            files.files[path] = gbk("[其他]\r\nk=v\r\n") + settingsText("5");
            running->form().fireDestroying();
            EXPECT_EQ(files.files[path], gbk("[其他]\r\nk=v\r\n") + settingsText(c.expected))
                << where;
        }
    }
}

TEST(MainWindowSettings, OtherLinesOfTheFileAreLeftByteForByte) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        ScriptedServices services;
        MemoryFileSystem files(kFolder);
        const std::string path = kFolder + kPathSeparator + program.settingsFile;
        // Mixes a comment line, LF and CRLF line ends, a blank line, another key in the same
        // section, spaces around the equals sign, and a last line without a newline. Starting from
        // 2, one click makes the number 1.
        const std::string before = "; " + gbk("用户的注释") + "\n[" + gbk("其他") +
                                   "]\r\nkey = value\r\n\r\n[" + gbk("设置") + "]\n" + gbk("字体") +
                                   "=x\n" + gbk("颜色") + " = 2\nlast=1";
        files.files[path] = before;
        auto running = program.start(services, files);
        running->form().fireCreated();
        running->form().press(program.ids.skinLabel);
        running->form().fireDestroying();

        // Only the colour line changes, and it is rewritten without the spaces around the equals
        // sign. Every other byte, line ends included, stays as it was.
        std::string after = before;
        after.replace(after.find(gbk("颜色") + " = 2"), (gbk("颜色") + " = 2").size(),
                      gbk("颜色") + "=1");
        EXPECT_EQ(files.files[path], after) << program.name;
    }
}

TEST(MainWindowSettings, AFileThatCannotBeWrittenOrReadIsKeptAsItWas) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        const std::string path = kFolder + kPathSeparator + program.settingsFile;
        {
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            // A read-only file is still read (skin 2 at start), but the click's change is not
            // saved over it.
            files.files[path] = settingsText("2") + "[x]\r\ny=z\r\n";
            files.readOnlyPaths.insert(path);
            auto running = program.start(services, files);
            running->form().fireCreated();
            EXPECT_EQ(running->skin().skinNumber(), 2) << program.name;
            running->form().press(program.ids.skinLabel);
            running->form().fireDestroying();
            EXPECT_EQ(files.files[path], settingsText("2") + "[x]\r\ny=z\r\n") << program.name;
        }
        {
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            files.files[path] = settingsText("2") + "[x]\r\ny=z\r\n";
            // An unreadable file gives skin 1. Since nothing is clicked, the number is unchanged
            // at exit, so no write happens at all.
            files.unreadablePaths.insert(path);
            auto running = program.start(services, files);
            running->form().fireCreated();
            EXPECT_EQ(running->skin().skinNumber(), 1) << program.name << ": unreadable reads as 1";
            running->form().fireDestroying();
            EXPECT_EQ(files.files[path], settingsText("2") + "[x]\r\ny=z\r\n") << program.name;
            EXPECT_EQ(files.writeCount, 0) << program.name;
        }
        {
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            const std::string before = settingsText("2") + "[x]\r\ny=z\r\n";
            files.files[path] = before;
            // A failed write must keep the old bytes whole and must not show the user any message.
            files.capacity = before.size() + 4;  // no room for the new file beside the old
            auto running = program.start(services, files);
            running->form().fireCreated();
            running->form().press(program.ids.skinLabel);
            running->form().fireDestroying();
            EXPECT_EQ(files.files[path], before) << program.name << ": full disk";
            EXPECT_TRUE(services.messages.empty()) << program.name;
        }
        {
            ScriptedServices services;
            MemoryFileSystem files(kFolder);
            files.refuseAllWrites = true;  // a read-only folder: no file appears
            auto running = program.start(services, files);
            running->form().fireCreated();
            running->form().fireDestroying();
            // With no file and no click nothing changes, and the map must stay empty.
            EXPECT_TRUE(files.files.empty()) << program.name;
        }
    }
}

TEST(MainWindowSettings, Utf8FileWithByteOrderMarkKeepsOneSection) {
    // UTF-8 byte order mark. It must stay at the start, and the section behind it must be
    // recognised as the existing section, so no second copy of it is appended.
    const std::string mark = "\xEF\xBB\xBF";
    for (const ProgramUnderTest& program : bothPrograms()) {
        ScriptedServices services;
        MemoryFileSystem files(kFolder);
        const std::string path = kFolder + kPathSeparator + program.settingsFile;
        files.files[path] = mark + "[设置]\r\n颜色=2\r\n[其他]\r\n名=😀\r\n";  // UTF-8
        auto running = program.start(services, files);
        running->form().fireCreated();
        EXPECT_EQ(running->skin().skinNumber(), 2) << program.name;
        running->form().press(program.ids.skinLabel);
        running->form().fireDestroying();
        EXPECT_EQ(files.files[path], mark + "[设置]\r\n颜色=1\r\n[其他]\r\n名=😀\r\n")
            << program.name;
    }
}

TEST(MainWindowSettings, SettingsFileIsNamedInTheCurrentDirectory) {
    // Paths are UTF-8 whole: the folder as the system gives it, the GBK file name converted.
    const char* const folders[] = {"/somewhere/else", "/home/😀 ไทย 한국"};
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (const char* folder : folders) {
            ScriptedServices services;
            MemoryFileSystem files(folder);
            const std::string path = std::string(folder) + kPathSeparator + program.settingsFile;
            files.files[path] = settingsText("2");
            auto running = program.start(services, files);
            running->form().fireCreated();
            EXPECT_EQ(running->skin().skinNumber(), 2) << program.name << " in " << folder;
            running->form().press(program.ids.skinLabel);
            running->form().fireDestroying();
            // The whole map is compared, so the settings file at folder, separator and name is the
            // only file, rewritten to 1 from 2.
            EXPECT_EQ(files.files, (std::map<std::string, std::string>{{path, settingsText("1")}}))
                << program.name << " in " << folder;
        }
    }
}

TEST(MainWindowSkin, OnlyTheListedControlsTakeSkinColours) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        ScriptedServices services;
        MemoryFileSystem files(kFolder);
        auto running = program.start(services, files);
        Form& form = running->form();
        form.fireCreated();
        const SkinTargets& t = running->skin().targets();
        std::set<std::string> listed;
        for (const auto* group : {&t.actionLabels, &t.infoLabels, &t.listViews, &t.editBoxes,
                                  &t.frames, &t.radioButtons, &t.choiceLabels, &t.sortHeadings})
            listed.insert(group->begin(), group->end());
        for (const Control& control : form.controls()) {
            // A control counts as painted if its background, text or list background colour is
            // non-zero. Painted must match membership in the union of all target groups, both
            // ways: listed controls are painted and unlisted ones are not.
            const bool painted =
                control.backgroundColour() || control.textColour() || control.listBackground();
            EXPECT_EQ(painted, listed.count(control.name()) == 1)
                << program.name << " " << control.name();
        }
    }
}

}  // namespace
}  // namespace kestrum
