#include "daily/computation_handlers.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/cancellation.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "common/form/services.h"
#include "daily/computation.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/result_list.h"
#include "daily/result_rows.h"

namespace kestrum::daily {
namespace {

TwentyDayRange chosenRange(const Form& form) {
    if (form.control(ids::rangeBelowZero).isChecked())
        return TwentyDayRange::AtMostZero;
    if (form.control(ids::rangeZeroToTwenty).isChecked())
        return TwentyDayRange::ZeroToTwenty;
    if (form.control(ids::rangeAboveTwenty).isChecked())
        return TwentyDayRange::AboveTwenty;
    return TwentyDayRange::None;
}

// What the worker hands to the user-interface thread, the records and the list texts, and
// what the user-interface thread hands back for the worker to free: the records and rows the
// new ones replace, which for a huge table take long to free.
struct FinishedComputation {
    ComputationOutcome outcome;
    std::vector<ResultRowTexts> rows;
    DailyRecordTable replacedFundFlowRecords;
    DailyRecordTable replacedResultRecords;
    std::vector<ResultRowTexts> replacedRows;
};

void backToIdle(Form& form) {
    Control& label = form.control(ids::computeLabel);
    label.setEnabled(true);
    label.setCaption(gbk("计算"));
}

// User-interface thread: store the new tables, fill the list, then enable the label and
// restore its caption, in that order. A computation that screened nothing leaves an empty
// result, so that neither a heading click nor an export brings back an earlier one.
void finishComputation(DailyProgram& program, Form& form, FinishedComputation& finished) {
    finished.replacedFundFlowRecords =
        std::exchange(program.fundFlowRecords, std::move(finished.outcome.fundFlowRecords));
    finished.replacedResultRecords =
        std::exchange(program.resultRecords, std::move(finished.outcome.resultRecords));
    if (finished.outcome.screened)
        finished.replacedRows = showResultRows(form, std::move(finished.rows));
    backToIdle(form);
}

// The list texts of the records, made off the user-interface thread; given up (incomplete)
// once the computation is cancelled.
std::vector<ResultRowTexts> rowTexts(const DailyRecordTable& records,
                                     const Cancellation& cancellation) {
    std::vector<ResultRowTexts> rows;
    rows.reserve(records.size());
    for (const DailyRecord& record : records) {
        if (rows.size() % 4096 == 0 && cancellation.cancelled())
            break;
        rows.push_back(resultRowTexts(record));
    }
    return rows;
}

}  // namespace

void startComputation(DailyProgram& program, Form& form) {
    if (form.control(ids::tableTextBox).text().empty() || program.fundFlowText.empty() ||
        program.periodStatsText.empty() || program.profitForecastText.empty()) {
        program.services.messageBox(
            gbk("先依次选择左侧三个按钮加入东方财富PC版内导出的数据\r\n"
                "具体看右下方 关于 里的的帮助文件"));
        return;
    }
    Control& label = form.control(ids::computeLabel);
    label.setEnabled(false);
    // The rows the list showed are freed by the worker.
    std::vector<ResultRowTexts> clearedRows = form.control(ids::resultList).clearRows();
    label.setCaption(gbk("   计算..."));

    ComputationInput input{program.fundFlowText, program.periodStatsText,
                           program.profitForecastText, chosenRange(form)};
    auto work = [input = std::move(input), clearedRows = std::move(clearedRows), &program,
                 &form](const Cancellation& cancellation) mutable -> std::function<void()> {
        clearedRows = {};
        // On the fresh worker thread: its pivot generator starts at 1 every time.
        auto finished = std::make_shared<FinishedComputation>();
        finished->outcome = computeOutcome(input, &cancellation);
        if (finished->outcome.screened)
            finished->rows = rowTexts(finished->outcome.resultRecords, cancellation);
        // `finished` is last let go of on this thread, with what the hand-over put into it.
        return [finished, &program, &form] { finishComputation(program, form, *finished); };
    };
    if (!program.worker.start(program.services, std::move(work))) {
        backToIdle(form);
        program.services.messageBox(gbk("无法开始计算：系统没有可用的线程，请稍后再试"));
    }
}

}  // namespace kestrum::daily
