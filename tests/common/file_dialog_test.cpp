/*
 * Checks the file dialog code and the path text helpers. splitFilter cuts a GBK filter string on
 * '|'. saveRequest and openRequest turn options and the caller's current directory into a
 * FileDialogRequest, filling defaults only for what was left out. save, open and openSeveral send
 * that request through ScriptedServices, which records it, answers from scripted lists and can
 * move the current directory of a MemoryFileSystem. The dialog puts that directory back afterwards
 * unless keepDirectory is true. pathInFolder, pathFromGbk and withTrailingSeparator build UTF-8
 * paths from GBK names.
 */
#include "common/file_dialog.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/path_text.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

TEST(FileDialog, FilterPiecesFollowTheSplitRule) {
    struct Case {
        const char* name;
        std::string filter;
        std::vector<std::string> pieces;
    };
    // Only a trailing empty piece is dropped; empty pieces at the start or between separators
    // stay. The last case has a GBK character whose second byte is '|', so the split must step
    // over two-byte characters rather than scan single bytes.
    const Case cases[] = {
        {"name and pattern", gbk("文本文件|*.txt"), {gbk("文本文件"), "*.txt"}},
        {"empty piece between stays", "a||b", {"a", "", "b"}},
        {"empty last piece dropped", "a|b|", {"a", "b"}},
        {"leading empty piece stays", "|a", {"", "a"}},
        {"no separator", "*.*", {"*.*"}},
        {"empty text", "", {}},
        {"trail byte 0x7C is not a separator", gbk("亅|*.x"), {gbk("亅"), "*.x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFilter(c.filter), c.pieces) << c.name;
}

TEST(FileDialog, SaveRequestTakesDefaultsOnlyForOmittedOptions) {
    // Default-constructed options with "/cwd" as the current directory, so every field comes from
    // the defaults.
    const FileDialogRequest omitted = FileDialog::saveRequest({}, "/cwd");
    EXPECT_EQ(omitted.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(omitted.title, gbk("保存文件"));
    EXPECT_EQ(omitted.filterPieces, (std::vector<std::string>{gbk("TXT文档(*.txt)"), "*.txt",
                                                              gbk("所有文件(*.*)"), "*.*"}));
    EXPECT_EQ(omitted.filterIndex, 1);
    EXPECT_EQ(omitted.defaultFileName, "");
    EXPECT_EQ(omitted.maxFile, 512);
    EXPECT_EQ(omitted.initialDirectory, "/cwd");
    EXPECT_TRUE(omitted.emptyDefaultExtension);

    SaveFileOptions given;
    given.initialDirectory = "/opt/kestrum";
    given.title = "";
    given.defaultFileName = "2021-01-02-03-04-05";  // 19 bytes
    given.filter = gbk("文本文件|*.txt");
    given.filterIndex = 0;
    const FileDialogRequest request = FileDialog::saveRequest(given, "/cwd");
    // An option counts as omitted only when unset; an explicit empty title is kept as given.
    EXPECT_EQ(request.title, "") << "a given empty title is not replaced";
    EXPECT_EQ(request.filterIndex, 1) << "0 means 1";
    // A 19-byte default name takes 19 of the 512 bytes, leaving 493 for the answer.
    EXPECT_EQ(request.maxFile, 493);
    EXPECT_EQ(request.initialDirectory, "/opt/kestrum");
    given.filterIndex = 2;
    EXPECT_EQ(FileDialog::saveRequest(given, "/cwd").filterIndex, 2);

    given.defaultFileName = std::string(600, 'n');
    const FileDialogRequest longName = FileDialog::saveRequest(given, "/cwd");
    // 600 bytes are cut to 511 so the NUL still fits in 512, which leaves maxFile at 512 - 511 =
    // 1.
    EXPECT_EQ(longName.defaultFileName.size(), 511u) << "the name must leave room for its NUL";
    EXPECT_EQ(longName.maxFile, 1);
}

TEST(FileDialog, OpenRequestDefaults) {
    OpenFileOptions options;
    const FileDialogRequest request = FileDialog::openRequest(options, "/cwd");
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(request.title, gbk("打开文件"));
    EXPECT_EQ(request.filterPieces, (std::vector<std::string>{gbk("所有文件(*.*)"), "*.*"}));
    EXPECT_EQ(request.maxFile, 512);
    EXPECT_EQ(request.initialDirectory, "/cwd");
    // Only the save request sets emptyDefaultExtension.
    EXPECT_FALSE(request.emptyDefaultExtension);
}

TEST(FileDialog, CurrentDirectoryIsRestoredAfterConfirmAndCancelUnlessKept) {
    struct Case {
        const char* name;
        std::string answer;
        std::optional<bool> keepDirectory;
        std::string directoryAfter;
    };
    // With keepDirectory unset or false, the starting directory comes back after both a confirmed
    // and a cancelled dialog; only true leaves it where the dialog moved it.
    const Case cases[] = {
        {"confirmed", "/data/a.txt", std::nullopt, "/opt/kestrum"},
        {"cancelled", "", std::nullopt, "/opt/kestrum"},
        {"kept false", "/data/a.txt", false, "/opt/kestrum"},
        {"kept", "/data/a.txt", true, "/data"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        ScriptedServices services;
        services.files = &files;
        // Each scripted dialog moves the current directory to "/data", as a real dialog may.
        services.dialogMovesCurrentDirectoryTo = "/data";
        services.dialogAnswers = {c.answer};
        FileDialog dialog(services, files);

        SaveFileOptions save;
        save.keepDirectory = c.keepDirectory;
        EXPECT_EQ(dialog.save(save), c.answer) << c.name;
        EXPECT_EQ(files.currentDirectory(), c.directoryAfter) << c.name;

        // Reset so the open call starts from the same directory in every case, the kept one
        // included.
        files.setCurrentDirectory("/opt/kestrum");
        services.dialogAnswers = {c.answer};
        OpenFileOptions open;
        open.keepDirectory = c.keepDirectory;
        EXPECT_EQ(dialog.open(open), c.answer) << c.name;
        EXPECT_EQ(files.currentDirectory(), c.directoryAfter) << c.name;
        // The open request, the second one recorded, starts in the current directory the dialog
        // found.
        EXPECT_EQ(services.dialogRequests.at(1).initialDirectory, "/opt/kestrum") << c.name;
    }
}

TEST(FileDialog, OpenSeveralGivesEveryChosenPath) {
    MemoryFileSystem files;
    ScriptedServices services;
    services.files = &files;
    services.dialogMovesCurrentDirectoryTo = "/data";
    FileDialog dialog(services, files);
    OpenFileOptions options;
    options.filter = gbk("文本文件|*.txt");
    // A path longer than kDialogPathBuffer is dropped from the result while the other chosen paths
    // remain.
    const std::string tooLong = "/data/" + std::string(kDialogPathBuffer, 'n');
    // One list for the first call and an empty one for the cancel; the third call finds no list
    // left and takes the single answer instead.
    services.severalFilesAnswers = {{"/data/a.txt", tooLong, "/data/b.txt"}, {}};
    services.dialogAnswers = {"/data/one.txt"};

    EXPECT_EQ(dialog.openSeveral(options),
              (std::vector<std::string>{"/data/a.txt", "/data/b.txt"}));
    const FileDialogRequest& request = services.dialogRequests.at(0);
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(request.filterPieces, (std::vector<std::string>{gbk("文本文件"), "*.txt"}));
    // keepDirectory is unset, so the move to "/data" is undone.
    EXPECT_EQ(files.currentDirectory(), "/opt/kestrum");
    EXPECT_TRUE(dialog.openSeveral(options).empty()) << "cancelled";
    // A dialog that gives one path without the list.
    EXPECT_EQ(dialog.openSeveral(options), (std::vector<std::string>{"/data/one.txt"}));
}

TEST(FileDialog, PathLongerThanTheRoomLeftFailsLikeACancel) {
    MemoryFileSystem files;
    ScriptedServices services;
    FileDialog dialog(services, files);
    SaveFileOptions options;
    options.defaultFileName = std::string(500, 'n');  // leaves 12 bytes
    services.dialogAnswers = {"/a/b/c/d.txt", "/a/b/c.txt"};
    EXPECT_EQ(dialog.save(options), "") << "12 bytes and the NUL do not fit";
    // "/a/b/c.txt" is 10 bytes, so with its NUL it fits in the 12 bytes left.
    EXPECT_EQ(dialog.save(options), "/a/b/c.txt");
}

// pathInFolder keeps the folder as given, even one GBK cannot hold, and joins it to the name
// converted from GBK to UTF-8. A folder that is only the separator gets no second one, and an
// empty folder leaves the separator alone before the name.
TEST(PathText, GbkNamesBecomeUtf8PathsInTheirFolder) {
    struct Case {
        const char* name;
        std::string folder;
        std::string gbkName;
        std::string path;
    };
    const std::string s(1, kPathSeparator);
    const Case cases[] = {
        {"settings file", "/opt/kestrum", gbk("Kestrum.旬.ini"),
         "/opt/kestrum" + s + "Kestrum.旬.ini"},
        {"folder GBK cannot hold", "/home/😀/ไทย/한국", gbk("Kestrum.日.ini"),
         "/home/😀/ไทย/한국" + s + "Kestrum.日.ini"},
        {"folder with the separator", s, gbk("Dovralin 说明.CHM"), s + "Dovralin 说明.CHM"},
        {"ASCII date-time name", "", "2021-11-20-09-05-07", s + "2021-11-20-09-05-07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathInFolder(c.folder, c.gbkName), c.path) << c.name;
        // pathFromGbk converts only the name, so it must equal the part after the last separator
        // of the expected path.
        EXPECT_EQ(pathFromGbk(c.gbkName), c.path.substr(c.path.rfind(kPathSeparator) + 1))
            << c.name;
    }
}

// withTrailingSeparator appends to the caller's own string and returns it; text already ending in
// the separator is left alone, and empty text becomes the separator by itself.
TEST(PathText, WithTrailingSeparatorExtendsTheCallersText) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string s(1, kPathSeparator);
    const Case cases[] = {{"", s}, {"opt", "opt" + s}, {"opt" + s, "opt" + s}, {s, s}};
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(withTrailingSeparator(text), c.out) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
}  // namespace kestrum
