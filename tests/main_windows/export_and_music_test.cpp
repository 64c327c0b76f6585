/*
 * Drives both programs' main windows through a scripted harness to check the list export and the
 * music label. Each export case seeds an in-memory file system and the scripted dialog answers,
 * fills the result list and presses the export label. It then checks the save dialog request, the
 * written bytes, the failure messages, and that the list and the current directory are left as
 * they were. The music tests press the music and about labels in turn and read the played songs,
 * the playing flag, the stop count and the label caption from the scripted services.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/charset.h"
#include "common/resources/embedded_data.h"
#include "support/program_harness.h"

namespace kestrum {
namespace {

// Expected about-window height for each program name; it is read with at(), so a program name
// missing here throws instead of comparing against a default of zero.
const std::map<std::string, int> kAboutHeight = {{"kestrum_xun", 372}, {"kestrum_ri", 399}};

// Replaces the result list's rows with the given code and name pairs. Each row also gets a third
// cell, so the export can be shown to write only the first two columns.
void fillResultList(const ProgramUnderTest& program, Form& form,
                    const std::vector<std::pair<std::string, std::string>>& rows) {
    Control& list = form.control(program.ids.resultList);
    list.clearRows();
    for (const auto& [code, name] : rows) {
        const int row = list.appendRow();
        list.setCell(row, 0, code);
        list.setCell(row, 1, name);
        list.setCell(row, 2, "9.99");  // later columns never reach the file
    }
}

// Three rows shared by most export cases; the names go through gbk() so the cells hold the same
// encoding the exported file is compared in.
const std::vector<std::pair<std::string, std::string>> kThreeStocks = {
    {"600000", gbk("浦发银行")}, {"000001", gbk("平安银行")}, {"300750", gbk("宁德时代")}};
// Expected bytes for exporting kThreeStocks: code, TAB and name on each row, with rows joined by
// CR LF and no line end after the last one.
const std::string kThreeStocksFile = "600000\t" + gbk("浦发银行") + "\r\n000001\t" +
                                     gbk("平安银行") + "\r\n300750\t" + gbk("宁德时代");

// One export scenario. Empty dialogAnswers means the dialog is cancelled, and fileBefore and
// fileAfter describe the target path before and after the press.
struct ExportCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::deque<std::string> dialogAnswers;
    bool pathIsReadOnly;
    std::optional<std::string> fileBefore;
    std::optional<std::string> fileAfter;  // at /data/out/list, nothing when absent
    int messages;
    // Only the full-disk case sets a capacity.
    std::optional<std::size_t> diskCapacity = std::nullopt;
};

// Builds count identical export lines, each ending in CR LF. With 300 it serves as a large old
// file that a failed write has to leave whole.
std::string linesOfExport(int count) {
    std::string text;
    for (int line = 0; line < count; ++line)
        text += "600000\t" + gbk("浦发银行") + "\r\n";
    return text;
}

TEST(ExportList, CasesThroughTheHandlers) {
    const std::string path = "/data/out/list";  // no extension: the program adds none
    // Cases are aggregate-initialised in field order. In the full-disk case the capacity is the
    // old file's size plus 10 bytes, which is less than the old file plus the roughly 49-byte new
    // export. That case expects one message and the old 300 lines unchanged.
    const ExportCase cases[] = {
        {"three rows", kThreeStocks, {path}, false, std::nullopt, kThreeStocksFile, 0},
        {"an empty name leaves the TAB",
         {{"600000", ""}, {"000001", gbk("平安银行")}},
         {path},
         false,
         std::nullopt,
         "600000\t\r\n000001\t" + gbk("平安银行"),
         0},
        {"an existing file is replaced",
         kThreeStocks,
         {path},
         false,
         std::string(5000, 'x'),
         kThreeStocksFile,
         0},
        {"cancel writes nothing", kThreeStocks, {}, false, std::nullopt, std::nullopt, 0},
        {"a failed write shows the message once", kThreeStocks, {path}, true, "old", "old", 1},
        {"a full disk keeps the old export whole",
         kThreeStocks,
         {path},
         false,
         linesOfExport(300),
         linesOfExport(300),
         1,
         linesOfExport(300).size() + 10},
    };
    // Every case runs against both programs with fresh services and a fresh file system, so no
    // state carries over between cases.
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (const ExportCase& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ": " + c.name);
            ScriptedServices services;
            // The folder given here is the one the save dialog must offer as its initial directory
            // below.
            MemoryFileSystem files("/opt/kestrum");
            files.setCurrentDirectory("/home/user/start");
            services.files = &files;
            // The scripted dialog moves the current directory to /data/out. The last check of the
            // loop requires it to be back at /home/user/start after the export.
            services.dialogMovesCurrentDirectoryTo = "/data/out";
            services.dialogAnswers = c.dialogAnswers;
            // Seeds a file already at the target path, so the cases can show it is replaced, or
            // kept when the write fails.
            if (c.fileBefore)
                files.files[path] = *c.fileBefore;
            // A read-only target makes the write fail, which gives the case with one message and
            // the old content kept.
            if (c.pathIsReadOnly)
                files.readOnlyPaths.insert(path);
            files.capacity = c.diskCapacity;
            auto running = program.start(services, files);
            Form& form = running->form();
            fillResultList(program, form, c.rows);
            // Snapshot of the rows, used to check that exporting does not change the list.
            const auto rowsBefore = form.control(program.ids.resultList).rows();
            // Taken before the press, so only background runs caused by the export are counted.
            const int backgroundRunsBefore = services.backgroundRuns;

            form.press(program.ids.exportLabel);

            // The write, which waits for the disk, runs while the window stays alive.
            EXPECT_EQ(services.backgroundRuns - backgroundRunsBefore,
                      c.dialogAnswers.empty() ? 0 : 1);

            // There is exactly one dialog request even in the cancel case, because the dialog
            // opens whenever the list has rows.
            ASSERT_EQ(services.dialogRequests.size(), 1u);
            const FileDialogRequest& request = services.dialogRequests[0];
            EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
            EXPECT_EQ(request.owner, &form);
            EXPECT_EQ(request.title, gbk("保存文件"));
            EXPECT_EQ(request.filterPieces, (std::vector<std::string>{gbk("文本文件"), "*.txt"}));
            EXPECT_EQ(request.filterIndex, 1);
            // The default name is the clock stamp in year-month-day-hour-minute-second form, here
            // from whatever clock the scripted services start with.
            EXPECT_EQ(request.defaultFileName, "2021-11-20-09-05-07");
            EXPECT_EQ(request.maxFile, 493);
            EXPECT_EQ(request.initialDirectory, "/opt/kestrum");

            // An absent fileAfter means the path must not exist at all; an empty file would not
            // pass.
            if (c.fileAfter)
                EXPECT_EQ(files.files.at(path), *c.fileAfter);
            else
                EXPECT_EQ(files.files.count(path), 0u);
            // ASSERT stops the test on a wrong count. Every message shown must carry the
            // export-failure text and its caption.
            ASSERT_EQ(services.messages.size(), static_cast<std::size_t>(c.messages));
            for (const auto& message : services.messages) {
                EXPECT_EQ(message.text, gbk("写出列表信息到磁盘失败？"));
                EXPECT_EQ(message.caption, gbk("信息："));
            }
            EXPECT_EQ(form.control(program.ids.resultList).rows(), rowsBefore);
            EXPECT_EQ(files.currentDirectory(), "/home/user/start");
        }
    }
}

// A path with emoji and several scripts. The map comparison requires the file at exactly this key
// and no other file created.
TEST(ExportList, PathFromTheDialogReachesTheFileUnchanged) {
    const std::string path = "/home/😀 ไทย 한국/名_😀.txt";
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files("/opt/程序 😀");
        services.dialogAnswers = {path};
        auto running = program.start(services, files);
        fillResultList(program, running->form(), kThreeStocks);
        running->form().press(program.ids.exportLabel);
        ASSERT_EQ(services.dialogRequests.size(), 1u);
        // A non-ASCII program folder must reach the dialog unchanged as its initial directory.
        EXPECT_EQ(services.dialogRequests[0].initialDirectory, "/opt/程序 😀");
        EXPECT_EQ(files.files, (std::map<std::string, std::string>{{path, kThreeStocksFile}}));
        EXPECT_TRUE(services.messages.empty());
    }
}

// With no rows the press does nothing: no dialog, no message, and writeCount stays at zero.
TEST(ExportList, EmptyListIsIgnored) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        services.dialogAnswers = {"/data/out/list"};
        auto running = program.start(services, files);
        running->form().press(program.ids.exportLabel);
        EXPECT_TRUE(services.dialogRequests.empty());
        EXPECT_TRUE(services.messages.empty());
        EXPECT_EQ(files.writeCount, 0);
    }
}

TEST(ExportList, OffersTheStampOfTheClick) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        // Fields are year, month, day, hour, minute and second. Single-digit values must be
        // zero-padded, which gives 2021-01-02-03-04-05.
        services.clock = {2021, 1, 2, 3, 4, 5};
        auto running = program.start(services, files);
        fillResultList(program, running->form(), kThreeStocks);
        running->form().press(program.ids.exportLabel);
        ASSERT_EQ(services.dialogRequests.size(), 1u);
        EXPECT_EQ(services.dialogRequests[0].defaultFileName, "2021-01-02-03-04-05");
    }
}

// The first press plays the main song once and sets the caption. The second stops it with one
// stop, plays nothing new and clears the caption.
TEST(MusicLabel, TwoClicksPlayThenStop) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        auto running = program.start(services, files);
        Form& form = running->form();
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), "");

        form.press(program.ids.musicLabel);
        ASSERT_EQ(services.playedSongs.size(), 1u);
        EXPECT_EQ(services.playedSongs[0], resources::mainSong());
        EXPECT_TRUE(services.songPlaying);
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), gbk("★Maelis翻倍啦☆"));

        form.press(program.ids.musicLabel);
        EXPECT_FALSE(services.songPlaying);
        EXPECT_EQ(services.stopCount, 1);
        EXPECT_EQ(services.playedSongs.size(), 1u);
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), "");
    }
}

TEST(MusicLabel, AboutWindowSilencesTheMainSongButKeepsTheCaption) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        int aboutHeight = 0;
        // Runs while the about window is open. It records that window's height and checks that a
        // song is playing at that moment.
        services.whileModalOpen = [&](Form& about) {
            aboutHeight = about.definition().height;
            EXPECT_TRUE(services.songPlaying);
        };
        auto running = program.start(services, files);
        Form& form = running->form();
        const std::string caption = gbk("★Maelis翻倍啦☆");

        form.press(program.ids.musicLabel);
        form.press(program.ids.aboutLabel);
        EXPECT_EQ(services.modalTitles, std::vector<std::string>{gbk("关于")});
        EXPECT_EQ(aboutHeight, kAboutHeight.at(program.name));
        // Two plays: the main song from the label press, then the about song when the about window
        // opens.
        ASSERT_EQ(services.playedSongs.size(), 2u);
        EXPECT_EQ(services.playedSongs[1], resources::aboutSong());
        EXPECT_FALSE(services.songPlaying) << "closing the about window stops all music";
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), caption);

        form.press(
            program.ids.musicLabel);  // the label still counts as on: this click only clears it
        EXPECT_EQ(services.playedSongs.size(), 2u);
        EXPECT_FALSE(services.songPlaying);
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), "");

        // This fourth press plays the main song again as the third play, which shows the label
        // went back to off.
        form.press(program.ids.musicLabel);
        ASSERT_EQ(services.playedSongs.size(), 3u);
        EXPECT_EQ(services.playedSongs[2], resources::mainSong());
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), caption);
    }
}

}  // namespace
}  // namespace kestrum
