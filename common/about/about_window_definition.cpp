// The about window's controls, positions relative to the window; kestrum_xun and kestrum_ri
// differ only in a few positions and the usage text.
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/about/about_window.h"
#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "common/resources/embedded_data.h"

namespace kestrum {
namespace {

// The project's own pages.
constexpr const char* kDonationPage = "https://www.kestrum.example/donate.html";
constexpr const char* kBlogPage = "https://www.kestrum.example/blog/";
constexpr const char* kUpdatesPage = "https://www.kestrum.example/updates.html";

// The lines of a multi-line label, separated by CR LF, as GBK.
std::string joinLines(std::initializer_list<const char*> lines) {
    // Lines are joined before the single GBK conversion, and the separator goes only between
    // lines, so {"a", "", "b"} gives "a\r\n\r\nb" with no trailing CR LF; an empty list gives an
    // empty string.
    std::string text;
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
    }
    return gbk(text);
}

std::string usageText(AboutVariant variant) {
    if (variant == AboutVariant::TenDay)
        return joinLines({"使用说明", "", "本软件是个数据分析软件", "能查看十日资金净流入",
                          "然后根据他来筛选这十日里涨幅小或者负数的",
                          "这可能就是主力在建仓的股票了", "",
                          "右边第一排，第一到第五，对应的是资金流入从大到小的五批股票",
                          "右边第二排，对应的是这十日里", "涨幅为负数，涨幅0-20，涨幅20以上的股票",
                          "", "", "本软件结果仅供参考"});
    // Every variant other than TenDay gets this text.
    return joinLines({"使用说明", "",
                      "这是一个数据分析,股票筛选软件，选择资金流入多，最近二十天涨幅小的股票出来",
                      "", "选取的数据是东方财富PC版里的，需要导出到电脑上，然后加入到软件", "",
                      "点击计算就可以分析出来了", "", "一排单选框对应的是这二十日里",
                      "涨幅为负数，涨幅0-20，涨幅20以上的股票", "", "本软件结果仅供参考", "",
                      "1.2新功能，导入按钮的三个右键可以导入剪辑版的文本"});
}

// Every font in this window uses the same face; only its size and weight vary.
FontSpec font(int pixelHeight, bool bold) {
    FontSpec result;
    result.face = "微软雅黑";
    result.pixelHeight = pixelHeight;
    result.bold = bold;
    return result;
}

// Each link has the same 120 by 32 size and a 16-pixel bold font. A null target leaves linkTarget
// at its default, so the link has only whatever onLeftPressed the caller adds.
ControlDefinition link(std::string_view name, int x, int y, const char* caption,
                       const char* target) {
    ControlDefinition control =
        makeControl(ControlKind::HyperlinkLabel, std::string(name), x, y, 120, 32, gbk(caption));
    control.font = font(16, true);
    if (target)
        control.linkTarget = target;
    return control;
}

// Positions that differ between the two programs; the rest of the window is shared.
struct Layout {
    int height;
    int usageY, usageHeight;
    int linkY;
    int pictureY;
    int authorY;
    int contactX, contactY, contactWidth, contactHeight;
    int helpX, helpY;
};

// The values fill Layout's fields in declaration order (height, usageY, usageHeight, linkY,
// pictureY, authorY, contactX, contactY, contactWidth, contactHeight, helpX, helpY), so a new
// field must be added to both rows in the same place. For example, the TenDay window is 372 high
// and its contact line sits at (504, 297), 331 by 48.
constexpr Layout kTenDayLayout = {372, 17, 310, 23, 78, 254, 504, 297, 331, 48, 432, 296};
constexpr Layout kDailyLayout = {399, 12, 348, 34, 89, 265, 632, 307, 203, 49, 440, 307};

}  // namespace

WindowDefinition aboutWindow(AboutVariant variant, FileSystem& files, const Utf8Path& dataFolder) {
    // Any variant other than TenDay takes the daily layout.
    const Layout& at = variant == AboutVariant::TenDay ? kTenDayLayout : kDailyLayout;
    WindowDefinition window;
    window.title = gbk("关于");
    window.x = 50;
    window.y = 50;
    window.width = 851;
    window.height = at.height;
    // variant is captured by value because the callback runs after this function has returned.
    window.onCreated = [variant](Form& about) { onAboutWindowCreated(variant, about); };
    window.onDestroying = onAboutWindowDestroying;

    auto& c = window.controls;
    c.push_back(makeControl(ControlKind::Label, std::string(about_window::ids::usageText), 8,
                            at.usageY, 408, at.usageHeight, usageText(variant)));
    // c.back() is the control just pushed, so each setting here must follow its own push_back.
    c.back().multiLine = true;
    c.back().font = font(16, false);
    c.push_back(link(about_window::ids::donationLink, 435, at.linkY, "捐助", kDonationPage));
    c.push_back(link(about_window::ids::blogLink, 579, at.linkY, "新浪博客", kBlogPage));
    c.push_back(link(about_window::ids::updatesLink, 715, at.linkY, "软件更新", kUpdatesPage));
    c.push_back(makeControl(ControlKind::PictureBox, std::string(about_window::ids::picture), 435,
                            at.pictureY, 400, 177));
    c.back().image = std::string(resources::aboutPicture());
    c.push_back(makeControl(ControlKind::Label, std::string(about_window::ids::authorLine), 504,
                            at.authorY, 331, 48, gbk("作者：Kestrum 小组 祝您投资顺利")));
    c.back().font = font(19, false);
    c.push_back(makeControl(ControlKind::Label, std::string(about_window::ids::contactLine),
                            at.contactX, at.contactY, at.contactWidth, at.contactHeight,
                            gbk("联系：软件更新页留言")));
    c.back().font = font(19, false);
    // kestrum_xun's help link also carries the donation page, which opens like the others.
    c.push_back(link(about_window::ids::helpLink, at.helpX, at.helpY, "帮助文件",
                     variant == AboutVariant::TenDay ? kDonationPage : nullptr));
    // files is captured by reference, so the FileSystem must outlive the window; dataFolder is
    // copied into the handler.
    c.back().onLeftPressed = [&files, dataFolder](Form& about) {
        openHelpFile(about, files, dataFolder);
    };

    // Only the four links take focus by Tab; the labels and the picture are left out.
    window.tabOrder = {
        std::string(about_window::ids::donationLink), std::string(about_window::ids::blogLink),
        std::string(about_window::ids::updatesLink), std::string(about_window::ids::helpLink)};
    // Escape closes the window, which lets openAboutWindow's modal run return.
    window.accelerators.push_back(handlingKey(Key::Escape, [](Form& about) { about.close(); }));
    return window;
}

}  // namespace kestrum
