/*
 * Tests the about window in its two variants. They check each control's position, the window's
 * captions, fonts and link targets, and the usage text line by line. They also check that the
 * window's song plays only while the modal window is open, and where the help link looks for its
 * file. Controls are found by name, so their order in the definition is free. Everything runs
 * against a MemoryFileSystem and ScriptedServices, which record the documents opened, the songs
 * played and the modal titles shown, so the tests can inspect them afterwards.
 */
#include "common/about/about_window.h"

#include <gtest/gtest.h>

#include <string_view>

#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "common/path_text.h"
#include "common/resources/embedded_data.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

namespace ids = about_window::ids;

// Expected position and size of one control, keyed by its name in the window definition.
struct Geometry {
    std::string_view name;
    int x, y, width, height;
};

// Asserts the control count first, so a control added without a matching entry fails. It then
// looks up each expected control by name.
void expectGeometry(const WindowDefinition& window, const std::vector<Geometry>& expected) {
    ASSERT_EQ(window.controls.size(), expected.size());
    for (const Geometry& g : expected) {
        // The trace labels each failure with the control's name, because the loop checks many
        // controls with the same assertions.
        SCOPED_TRACE(g.name);
        const auto it = std::find_if(window.controls.begin(), window.controls.end(),
                                     [&](const ControlDefinition& c) { return c.name == g.name; });
        // A name missing from the definition stops this check here, before the iterator is
        // dereferenced.
        ASSERT_NE(it, window.controls.end());
        EXPECT_EQ(it->x, g.x);
        EXPECT_EQ(it->y, g.y);
        EXPECT_EQ(it->width, g.width);
        EXPECT_EQ(it->height, g.height);
    }
}

TEST(AboutWindow, GeometryOfEachProgram) {
    MemoryFileSystem files;
    // The file system is passed in because the help link's target is built from the program folder
    // it reports.
    const WindowDefinition tenDay = aboutWindow(AboutVariant::TenDay, files);
    EXPECT_EQ(tenDay.title, gbk("关于"));
    EXPECT_EQ((std::array{tenDay.x, tenDay.y, tenDay.width, tenDay.height}),
              (std::array{50, 50, 851, 372}));
    expectGeometry(tenDay, {{ids::usageText, 8, 17, 408, 310},
                            {ids::donationLink, 435, 23, 120, 32},
                            {ids::blogLink, 579, 23, 120, 32},
                            {ids::updatesLink, 715, 23, 120, 32},
                            {ids::picture, 435, 78, 400, 177},
                            {ids::authorLine, 504, 254, 331, 48},
                            {ids::contactLine, 504, 297, 331, 48},
                            {ids::helpLink, 432, 296, 120, 32}});

    // The daily variant is 27 pixels taller and moves most controls, so each variant has its own
    // table.
    const WindowDefinition daily = aboutWindow(AboutVariant::Daily, files);
    EXPECT_EQ(daily.title, gbk("关于"));
    EXPECT_EQ((std::array{daily.x, daily.y, daily.width, daily.height}),
              (std::array{50, 50, 851, 399}));
    expectGeometry(daily, {{ids::usageText, 8, 12, 408, 348},
                           {ids::donationLink, 435, 34, 120, 32},
                           {ids::blogLink, 579, 34, 120, 32},
                           {ids::updatesLink, 715, 34, 120, 32},
                           {ids::picture, 435, 89, 400, 177},
                           {ids::authorLine, 504, 265, 331, 48},
                           {ids::contactLine, 632, 307, 203, 49},
                           {ids::helpLink, 440, 307, 120, 32}});
}

TEST(AboutWindow, ContentsAndFonts) {
    MemoryFileSystem files;
    for (AboutVariant variant : {AboutVariant::TenDay, AboutVariant::Daily}) {
        SCOPED_TRACE(variant == AboutVariant::TenDay ? "ten-day" : "daily");
        ScriptedServices services;
        // A live Form is built so that captions and definitions are read the way the program sees
        // them.
        Form about(aboutWindow(variant, files), services);
        EXPECT_EQ(about.control(ids::donationLink).caption(), gbk("捐助"));
        EXPECT_EQ(about.control(ids::blogLink).caption(), gbk("新浪博客"));
        EXPECT_EQ(about.control(ids::updatesLink).caption(), gbk("软件更新"));
        EXPECT_EQ(about.control(ids::helpLink).caption(), gbk("帮助文件"));
        // Only these three links are required to carry a target; the help link opens a file
        // instead (see HelpLinkLooksInTheProgramFolder).
        for (std::string_view name : {ids::updatesLink, ids::blogLink, ids::donationLink})
            EXPECT_FALSE(about.control(name).definition().linkTarget.empty()) << name;
        EXPECT_EQ(about.control(ids::picture).definition().image, resources::aboutPicture());
        EXPECT_FALSE(about.control(ids::authorLine).caption().empty());
        EXPECT_FALSE(about.control(ids::contactLine).caption().empty());
        EXPECT_TRUE(about.control(ids::usageText).definition().multiLine);

        // The font face is checked on every control, picture boxes included, because the check
        // comes before the skip.
        for (const ControlDefinition& control : about.definition().controls) {
            SCOPED_TRACE(control.name);
            EXPECT_EQ(control.font.face, "微软雅黑");
            const bool link = control.kind == ControlKind::HyperlinkLabel;
            // Picture boxes show an image, so their bold setting and pixel height are not checked.
            if (control.kind == ControlKind::PictureBox)
                continue;
            EXPECT_EQ(control.font.bold, link);
            // Links and the usage text use 16-pixel fonts and every other text uses 19; only links
            // are bold.
            const bool small = link || control.name == ids::usageText;
            EXPECT_EQ(control.font.pixelHeight, small ? 16 : 19);
        }
    }
}

TEST(AboutWindow, UsageTextLineByLine) {
    MemoryFileSystem files;
    // The usage text is the first control in the definition. Its caption is GBK, so the expected
    // UTF-8 text goes through gbk before comparing.
    const std::string tenDay = aboutWindow(AboutVariant::TenDay, files).controls[0].caption;
    // Lines end in CR LF; the empty pairs are blank lines in the multi-line label.
    const std::string tenDayLines =
        "使用说明\r\n\r\n本软件是个数据分析软件\r\n能查看十日资金净流入\r\n"
        "然后根据他来筛选这十日里涨幅小或者负数的\r\n这可能就是主力在建仓的股票了\r\n\r\n"
        "右边第一排，第一到第五，对应的是资金流入从大到小的五批股票\r\n"
        "右边第二排，对应的是这十日里\r\n涨幅为负数，涨幅0-20，涨幅20以上的股票\r\n\r\n\r\n"
        "本软件结果仅供参考";
    EXPECT_EQ(tenDay, gbk(tenDayLines));

    const std::string daily = aboutWindow(AboutVariant::Daily, files).controls[0].caption;
    const std::string dailyLines =
        "使用说明\r\n\r\n"
        "这是一个数据分析,股票筛选软件，选择资金流入多，最近二十天涨幅小的股票出来\r\n\r\n"
        "选取的数据是东方财富PC版里的，需要导出到电脑上，然后加入到软件\r\n\r\n"
        "点击计算就可以分析出来了\r\n\r\n一排单选框对应的是这二十日里\r\n"
        "涨幅为负数，涨幅0-20，涨幅20以上的股票\r\n\r\n本软件结果仅供参考\r\n\r\n"
        "1.2新功能，导入按钮的三个右键可以导入剪辑版的文本";
    EXPECT_EQ(daily, gbk(dailyLines));
}

TEST(AboutWindow, PlaysItsSongWhileOpenAndPaintsTheDailyUsageText) {
    MemoryFileSystem files;
    struct Case {
        const char* name;
        AboutVariant variant;
        std::optional<Colour> usageBackground;
    };
    // An empty optional means the usage text keeps the form's colours; the daily variant must set
    // the given colour.
    const Case cases[] = {
        {"ten-day keeps the form's colours", AboutVariant::TenDay, std::nullopt},
        {"daily paints 0x2A69FF", AboutVariant::Daily, 0x2A69FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServices services;
        // This runs while the modal about window is open, so it sees the song still playing and
        // the background already painted.
        services.whileModalOpen = [&](Form& about) {
            EXPECT_EQ(about.control(ids::usageText).backgroundColour(), c.usageBackground);
            ASSERT_EQ(services.playedSongs.size(), 1u);
            EXPECT_EQ(services.playedSongs[0], resources::aboutSong());
            EXPECT_TRUE(services.songPlaying);
        };
        // openAboutWindow needs a parent form; a bare definition is enough for that.
        Form main(WindowDefinition{}, services);
        openAboutWindow(main, c.variant, files);
        // One modal titled "关于" shows that exactly one window was opened.
        EXPECT_EQ(services.modalTitles, std::vector<std::string>{gbk("关于")});
        // The song must have stopped after the window closed, and stop must have been called once.
        EXPECT_FALSE(services.songPlaying);
        EXPECT_EQ(services.stopCount, 1);
    }
}

TEST(AboutWindow, HelpLinkLooksInTheProgramFolder) {
    // The program folder and the current directory differ, so a help path built from the current
    // directory would fail.
    MemoryFileSystem files("/opt/kestrum/bin");
    files.setCurrentDirectory("/home/user/elsewhere");
    const std::string separator(1, kPathSeparator);
    // The expected path is the program folder, the platform separator and the help file's name,
    // kept in UTF-8.
    const std::string helpPath = "/opt/kestrum/bin" + separator + "Dovralin 说明.CHM";  // UTF-8

    ScriptedServices daily;
    Form dailyAbout(aboutWindow(AboutVariant::Daily, files), daily);
    dailyAbout.press(ids::helpLink);
    EXPECT_EQ(daily.openedDocuments, std::vector<std::string>{helpPath});

    // In kestrum_xun the label carries the donation page too, opened before the help file.
    ScriptedServices tenDay;
    Form tenDayAbout(aboutWindow(AboutVariant::TenDay, files), tenDay);
    // In the ten-day variant one press opens two documents in order: the donation link's target
    // first, then the help file.
    tenDayAbout.press(ids::helpLink);
    ASSERT_EQ(tenDay.openedDocuments.size(), 2u);
    EXPECT_EQ(tenDay.openedDocuments[0],
              tenDayAbout.control(ids::donationLink).definition().linkTarget);
    EXPECT_EQ(tenDay.openedDocuments[1], helpPath);

    // A folder that already ends with the separator must not get a second one.
    MemoryFileSystem rootInstall(separator);  // a folder that already ends with the separator
    ScriptedServices root;
    Form rootAbout(aboutWindow(AboutVariant::Daily, rootInstall), root);
    rootAbout.press(ids::helpLink);
    EXPECT_EQ(root.openedDocuments, std::vector<std::string>{separator + "Dovralin 说明.CHM"});

    // Characters that GBK cannot hold must reach the opened path unchanged, so the path is never
    // passed through GBK.
    MemoryFileSystem unusual("/opt/程序 😀 ไทย 한국");  // names GBK cannot hold
    ScriptedServices unusualServices;
    Form unusualAbout(aboutWindow(AboutVariant::Daily, unusual), unusualServices);
    unusualAbout.press(ids::helpLink);
    EXPECT_EQ(unusualServices.openedDocuments,
              std::vector<std::string>{"/opt/程序 😀 ไทย 한국" + separator + "Dovralin 说明.CHM"});
}

}  // namespace
}  // namespace kestrum
