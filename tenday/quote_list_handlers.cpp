/*
 * Loads the quote list on a background worker while the user-interface thread shows progress in
 * the music label. Afterwards it moves the loaded records into the program, refreshes both lists
 * and the status line, and restores the label. The worker writes only the locals loaded and
 * result, and progress captions are posted to the user-interface thread.
 */
#include "tenday/quote_list_handlers.h"

#include "common/cancellation.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "common/form/services.h"
#include "common/number_text.h"
#include "tenday/http_request.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/quote_list.h"
#include "tenday/quote_load_status.h"
#include "tenday/show_records.h"

namespace kestrum::tenday {

void loadAndShowQuoteList(TenDayProgram& program, Form& form) {
    Services& services = program.services;
    // The music label is idle while the load holds the window's input, so it shows the progress.
    Control& progressLabel = form.control(ids::musicLabel);
    // Kept so that it can be put back once the list shows.
    const std::string caption = progressLabel.caption();
    progressLabel.setCaption(gbk("正在载入行情…"));
    services.repaintNow(form);

    // The worker fills its own array; the program's arrays change only on this thread.
    TenDayRecords loaded;
    QuoteLoadResult result;
    Cancellation cancellation;
    const HttpRequestObject request(program.newHttpTransport);
    const std::string base = program.quoteBase;
    // Each page's caption, 载入第N页 共M只, is set on the user-interface thread through runOnUiThread.
    const auto progress = [&](std::int32_t page, std::size_t records) {
        services.runOnUiThread([&] {
            progressLabel.setCaption(gbk("载入第") + int32ToText(page) + gbk("页 共") +
                                     int64ToText(static_cast<std::int64_t>(records)) + gbk("只"));
            services.repaintNow(form);
        });
    };
    // The third callable sets the Cancellation that loadQuoteList checks page by page.
    services.runInBackground(
        form, [&] { result = loadQuoteList(100, request, base, loaded, progress, &cancellation); },
        [&] { cancellation.cancel(); });

    program.allRecords = std::move(loaded);
    program.lastQuoteLoad = result;
    // Both derive from the previous ranking, so they are emptied with it.
    program.batchRecords.clear();
    program.screenedRecords.clear();
    showRecords(form.control(ids::quoteList), program.allRecords);
    showRecords(form.control(ids::resultList), program.screenedRecords);
    progressLabel.setCaption(caption);
    form.control(ids::statusLine)
        .setCaption(quoteLoadStatusText(result, program.allRecords.size()));
}

}  // namespace kestrum::tenday
