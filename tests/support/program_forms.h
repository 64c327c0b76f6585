// Both programs' windows as forms, holding what they show in use: a ranking row in both
// ten-day lists, the ten-day status line, the music label's caption, a row of the daily result
// list, a table in the daily edit box, the states of three tables opened at once on the daily
// import line; and both about windows. For tests of how a backend draws them. Header only:
// its user links kestrum_tenday and kestrum_daily.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/about/about_window.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"

namespace kestrum {

struct ProgramForms {
    ProgramForms() {
        for (const std::string_view list : {tenday::ids::quoteList, tenday::ids::resultList})
            tenDayForm.control(list).replaceRows(
                {{"600000", gbk("浦发银行"), "7.5", "-1.2", gbk("12.3亿")}});
        tenDayForm.control(tenday::ids::statusLine)
            .setCaption(gbk("共3117只股票  数据时间 12-11 14:40"));
        tenDayForm.control(tenday::ids::musicLabel).setCaption(gbk("★Maelis翻倍啦☆"));
        dailyForm.control(daily::ids::importStatus).setCaption(threeTablesImported());
        dailyForm.control(daily::ids::tableTextBox)
            .setText(gbk("序号 代码 名称 最新 涨幅% 主力净流入\r\n"
                         "1 600000 浦发银行 7.50 1.20 1.05亿\r\n"));
        dailyForm.control(daily::ids::resultList)
            .replaceRows({{"600000", gbk("浦发银行"), "7.5", "1.2", gbk("1.05亿"), "-3.5", "12"}});
    }

    static std::string threeTablesImported() {
        return gbk("资金流向：已导入 5500 行；阶段统计：已导入 5441 行；盈利预测：已导入 5434 行");
    }

    std::vector<Form*> all() { return {&tenDayForm, &dailyForm, &tenDayAbout, &dailyAbout}; }

    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram tenDay{services, files};
    daily::DailyProgram daily{services, files};
    Form tenDayForm{tenday::mainWindow(tenDay), services};
    Form dailyForm{daily::mainWindow(daily), services};
    Form tenDayAbout{aboutWindow(AboutVariant::TenDay, files), services};
    Form dailyAbout{aboutWindow(AboutVariant::Daily, files), services};
};

}  // namespace kestrum
