// The ten-day main window after its start against a quote service, loading through a real
// transport whose deadline is shortened: the loader asks for 15 seconds, which a test cannot
// wait. Shared by the status-line tests of each transport.
//
//     StartedTenDayWindow window(server.base(), makeCurlTransport, 400);
//     EXPECT_EQ(window.status(), "未能载入行情：…");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/http_transport.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"

namespace kestrum {

class ShortDeadlineTransport : public HttpTransport {
  public:
    ShortDeadlineTransport(std::unique_ptr<HttpTransport> transport, int deadlineMilliseconds)
        : transport_(std::move(transport)), deadlineMilliseconds_(deadlineMilliseconds) {}

    HttpReply exchange(const HttpExchange& request) override {
        HttpExchange shortened = request;
        shortened.timeoutMilliseconds = deadlineMilliseconds_;
        return transport_->exchange(shortened);
    }

  private:
    std::unique_ptr<HttpTransport> transport_;
    int deadlineMilliseconds_;
};

struct StartedTenDayWindow {
    StartedTenDayWindow(const std::string& base,
                        std::function<std::unique_ptr<HttpTransport>()> makeTransport,
                        int deadlineMilliseconds) {
        program.newHttpTransport = [makeTransport = std::move(makeTransport),
                                    deadlineMilliseconds] {
            return std::make_unique<ShortDeadlineTransport>(makeTransport(), deadlineMilliseconds);
        };
        program.quoteBase = base;
        form.fireCreated();
    }
    // The status caption in UTF-8.
    std::string status() const {
        return gbkToUtf8(form.control(tenday::ids::statusLine).caption());
    }

    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program{services, files};
    Form form{tenday::mainWindow(program), services};
};

}  // namespace kestrum
