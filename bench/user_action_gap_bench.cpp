// Every user action of both programs on their real Qt windows (offscreen), on whole-market
// data: a click is posted to the control's widget as the window system delivers it, and the
// event loop runs until the action has settled. Each benchmark prints the longest time the
// user-interface thread went without turning its event loop, from the click until then:
// max_ui_gap_ms over all iterations; median_ui_gap_ms, the median of the iterations' longest
// gaps, and least_ui_gap_ms, the smallest of them, which a machine shared with other work
// disturbs less (the least disturbed run shows what the action itself costs);
// first_ui_gap_ms, the first iteration's, and max_later_ui_gap_ms, the longest of the others;
// max_ui_gap_cpu_ms counts the gaps in processor time of the user-interface thread, which
// other work on the machine does not lengthen (but on a virtual machine it counts the time
// the host took away too: there even a loop that does nothing sees steps of tens of ms).
// "idle" is the same watch with nothing to do: what the machine itself costs. The time
// columns are those of the whole watch, settling included, and say nothing about the action.
//
// The actions: music (the first play of a fresh player, and the stop), an import of a
// 700 KB table from a file and from the clipboard, each heading sort of 5,000 rows, an
// export of 5,000 rows to a real file, the about window (opened, shown, closed) and a skin
// change; in kestrum_xun also "计算" filling the right list with 5,000 rows, and F5 against a
// loopback server that answers each page 150 ms late.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/event_loop_gap_meter.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/result_list.h"
#include "platform/curl/curl_transport.h"
#include "platform/files/posix_file_system.h"
#include "platform/music/fluidsynth_midi_player.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "support/example_tables.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/show_records.h"
#include "tools/quote_server/quote_market.h"
#include "tools/quote_server/quote_server.h"

namespace {

using namespace kestrum;
namespace fs = std::filesystem;

constexpr int kRows = 5000;
constexpr std::size_t kTableBytes = std::size_t{700} * 1024;
// How long the event loop keeps running after an action has done what it shows: later turns
// (a deferred fill, the paint of a new list) belong to the action too.
constexpr qint64 kSettleMs = 200;
constexpr qint64 kAboutOpenMs = 300;  // the about window is closed after this

// The dialogs answer at once with prepared paths, the way a user picks a file. The music
// plays through the player the programs use, as they make it.
class AnsweringServices : public QtServices {
  public:
    AnsweringServices() { setMidiPlayer(&programPlayer); }
    FluidSynthMidiPlayer programPlayer;

    Utf8Path runFileDialog(const FileDialogRequest& request) override {
        Utf8Path answer = request.kind == FileDialogRequest::Kind::Open ? openAnswer : saveAnswer;
        if (request.chosenPaths != nullptr)
            *request.chosenPaths = {answer};
        return answer;
    }
    Utf8Path openAnswer;
    Utf8Path saveAnswer;
};

// A click of `button` in the middle of the control, posted as press and release.
void postClick(FormWidget& window, std::string_view name, Qt::MouseButton button) {
    QWidget* target = window.widgetOf(name);
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(inside);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, inside, global,
                                                        button, button, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, inside, global,
                                                        button, Qt::NoButton, Qt::NoModifier));
}

// The rows the list's view shows.
int shownRows(const FormWidget& window, std::string_view list) {
    return qobject_cast<QAbstractItemView*>(window.widgetOf(list))->model()->rowCount();
}

// Runs the event loop from `act` for the settling spell and then until `done` holds (what the
// action shows, so that an action that did nothing is noticed); the longest gap of the event
// loop meanwhile, or none when `done` never held.
struct Gap {
    double wallMs = 0;
    double cpuMs = 0;
};

std::optional<Gap> longestGapOf(
    const std::function<void()>& act, const std::function<bool()>& done = [] { return true; }) {
    EventLoopGapMeter gaps;
    gaps.start();
    act();
    QElapsedTimer spell;
    spell.start();
    while (spell.elapsed() < kSettleMs || (!done() && spell.elapsed() < 20'000))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gaps.stop();
    if (!done())
        return std::nullopt;
    return Gap{gaps.maxGapMs, gaps.maxGapCpuMs};
}

// The counters of the iterations' gaps, named with `prefix`.
void reportGaps(benchmark::State& state, const std::vector<Gap>& gaps,
                const std::string& prefix = {}) {
    if (gaps.empty())
        return;
    std::vector<double> wall;
    double longestCpu = 0;
    for (const Gap& gap : gaps) {
        wall.push_back(gap.wallMs);
        longestCpu = std::max(longestCpu, gap.cpuMs);
    }
    // The first time an action runs it meets cold caches (fonts, glyphs, pictures, first
    // allocations); the later ones show what a user who repeats it sees.
    state.counters[prefix + "first_ui_gap_ms"] = wall.front();
    if (wall.size() > 1)
        state.counters[prefix + "max_later_ui_gap_ms"] =
            *std::max_element(wall.begin() + 1, wall.end());
    std::sort(wall.begin(), wall.end());
    state.counters[prefix + "max_ui_gap_ms"] = wall.back();
    state.counters[prefix + "median_ui_gap_ms"] = wall[wall.size() / 2];
    state.counters[prefix + "least_ui_gap_ms"] = wall.front();
    state.counters[prefix + "max_ui_gap_cpu_ms"] = longestCpu;
}

// Registers a benchmark that runs `prepare` (not watched) and then watches `act` until `done`.
void registerAction(
    const std::string& name, const std::function<void()>& prepare, const std::function<void()>& act,
    const std::function<bool()>& done = [] { return true; }) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     std::vector<Gap> gaps;
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         prepare();
                                         state.ResumeTiming();
                                         const std::optional<Gap> gap = longestGapOf(act, done);
                                         if (!gap) {
                                             state.SkipWithError("the action showed no effect");
                                             return;
                                         }
                                         gaps.push_back(*gap);
                                     }
                                     reportGaps(state, gaps);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(11);
}

// Opens the about window with a click and closes it after a while; done when it is gone.
void registerAboutWindow(const std::string& name, FormWidget& window, std::string_view label) {
    auto closed = std::make_shared<bool>(false);
    registerAction(
        name, [closed] { *closed = false; },
        [&window, label, closed] {
            QTimer::singleShot(kAboutOpenMs, [closed] {
                if (QWidget* about = QApplication::activeModalWidget())
                    about->close();
                *closed = true;
            });
            postClick(window, label, Qt::LeftButton);
        },
        [closed] { return *closed && QApplication::activeModalWidget() == nullptr; });
}

// A click on the skin label; done when the list has another background (both skins paint
// the window itself black).
void registerSkinChange(const std::string& name, FormWidget& window, std::string_view label,
                        std::string_view list) {
    auto listBackground = [&window, list] {
        return window.widgetOf(list)->palette().color(QPalette::Base);
    };
    auto before = std::make_shared<QColor>();
    registerAction(
        name, [before, listBackground] { *before = listBackground(); },
        [&window, label] { postClick(window, label, Qt::LeftButton); },
        [before, listBackground] { return listBackground() != *before; });
}

// The first play of a player that has just been made (its soundfont loaded, as when the user
// clicks a while after the start), then the stop; `drivers` as the player tries them.
void registerMusic(const std::string& name, AnsweringServices& services, FormWidget& window,
                   std::string_view label, const std::vector<std::string>& drivers,
                   const fs::path& folder) {
    auto makePlayer = [&services, drivers, folder] {
        FluidSynthMidiPlayer::Options options;
        options.audioDrivers = drivers;
        options.outputFile = (folder / "music.wav").string();
        auto player = std::make_shared<FluidSynthMidiPlayer>(options);
        QElapsedTimer loading;
        loading.start();
        while (!player->isReady() && loading.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        services.setMidiPlayer(player.get());
        return player;
    };
    benchmark::RegisterBenchmark(
        name.c_str(),
        [=, &services, &window](benchmark::State& state) {
            std::vector<Gap> plays;
            std::vector<Gap> stops;
            for (auto _ : state) {
                std::shared_ptr<FluidSynthMidiPlayer> player = makePlayer();
                const Control& music = window.form().control(label);
                const std::optional<Gap> play =
                    longestGapOf([&] { postClick(window, label, Qt::LeftButton); },
                                 [&] { return !music.caption().empty(); });
                const std::optional<Gap> stop =
                    longestGapOf([&] { postClick(window, label, Qt::LeftButton); },
                                 [&] { return music.caption().empty(); });
                if (!play || !stop) {
                    state.SkipWithError("the music label did not turn");
                    return;
                }
                plays.push_back(*play);
                stops.push_back(*stop);
                services.setMidiPlayer(&services.programPlayer);
            }
            reportGaps(state, plays);
            reportGaps(state, stops, "stop_");
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
}

struct DailyWindow {
    DailyWindow(AnsweringServices& services, FileSystem& files)
        : services(services),
          program(services, files),
          form(daily::mainWindow(program), services),
          widget(form) {
        services.registerWindow(form, &widget);
        form.fireCreated();
        widget.show();
        QApplication::processEvents();
    }
    ~DailyWindow() { services.unregisterWindow(form); }
    AnsweringServices& services;
    daily::DailyProgram program;
    Form form;
    FormWidget widget;
};

struct TenDayWindow {
    // Without a transport the start loads nothing.
    TenDayWindow(AnsweringServices& services, FileSystem& files,
                 HttpTransportFactory transport = {}, std::string quoteBase = {})
        : services(services),
          program(services, files),
          form(tenday::mainWindow(program), services),
          widget(form) {
        program.newHttpTransport = std::move(transport);
        program.quoteBase = std::move(quoteBase);
        services.registerWindow(form, &widget);
        widget.show();
        form.fireCreated();
        QApplication::processEvents();
    }
    ~TenDayWindow() { services.unregisterWindow(form); }
    AnsweringServices& services;
    tenday::TenDayProgram program;
    Form form;
    FormWidget widget;
};

// 5,000 stocks that all fall into the first inflow batch and the range "<0".
TenDayRecords firstBatchBelowZero() {
    TenDayRecords records;
    for (int i = 0; i < kRows; ++i) {
        records.push_back({std::to_string(600000 + i), gbk("贵州茅台"),
                           12.34f + static_cast<float>(i % 97) * 0.37f,
                           -0.5f - static_cast<float>(i % 13),
                           3500000000LL - static_cast<std::int64_t>(i) * 300000LL});
    }
    return records;
}

// The table with its own data lines repeated after it until it holds at least `bytes`, cut
// after the line that reaches that size.
std::string grownTo(std::string table, std::size_t bytes) {
    const std::size_t headingEnd = table.find("\r\n");
    if (headingEnd == std::string::npos || headingEnd + 2 == table.size())
        return table;
    if (!table.ends_with("\r\n"))
        table += "\r\n";
    const std::string data = table.substr(headingEnd + 2);
    while (table.size() < bytes)
        table += data;
    if (const std::size_t cut = table.find("\r\n", bytes); cut != std::string::npos)
        table.resize(cut + 2);
    return table;
}

// F5 in a ten-day window whose quotes come from a loopback server that answers each page
// `delayMs` late, as a slow network does: the window keeps answering while the pages come in.
// reload_ms is how long a reload takes (bench/reload_ratio compares it with the Windows
// build's under Wine).
void registerSlowReload(const std::string& name, AnsweringServices& services, FileSystem& files,
                        int delayMs) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&services, &files, delayMs](benchmark::State& state) {
            const fixture::PageSource market =
                fixture::marketPages(fixture::makeMarket(fixture::MarketShape{}));
            fixture::QuoteServer server([market, delayMs](int page, int pageSize) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                return market(page, pageSize);
            });
            // Its start load runs here, unwatched.
            TenDayWindow window(services, files, curlTransportFactory(), server.base());
            const std::size_t pages = server.requests().size();
            std::vector<Gap> gaps;
            std::vector<double> reloads;
            for (auto _ : state) {
                const std::size_t before = server.requests().size();
                QElapsedTimer reload;
                reload.start();
                const std::optional<Gap> gap = longestGapOf(
                    [&window] {
                        QCoreApplication::postEvent(
                            &window.widget,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
                    },
                    [&] {
                        return server.requests().size() >= before + pages &&
                               window.form.control(tenday::ids::musicLabel).caption().empty();
                    });
                reloads.push_back(static_cast<double>(reload.elapsed()));
                if (!gap || pages == 0) {
                    state.SkipWithError("F5 loaded nothing");
                    return;
                }
                gaps.push_back(*gap);
            }
            reportGaps(state, gaps);
            std::sort(reloads.begin(), reloads.end());
            state.counters["reload_ms"] = reloads[reloads.size() / 2];
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

fs::path writeScratchFile(const fs::path& folder, const std::string& name,
                          const std::string& bytes) {
    fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const fs::path folder =
        fs::temp_directory_path() /
        ("kestrum-gap-bench-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(folder);

    const std::string fundFlow = grownTo(readExampleTable("资金流向.txt"), kTableBytes);
    const std::string periodStats = grownTo(readExampleTable("阶段统计.txt"), kTableBytes);
    if (fundFlow.size() < kTableBytes || periodStats.size() < kTableBytes) {
        std::fprintf(stderr, "sample tables not found in %s\n", KESTRUM_EXAMPLES_DIR);
        return 1;
    }

    AnsweringServices services;
    PosixFileSystem files;
    services.saveAnswer = (folder / "export.txt").string();

    namespace rids = daily::ids;
    namespace xids = tenday::ids;

    // kestrum_ri
    DailyWindow daily(services, files);
    // Everything below lives until the benchmarks have run.
    const fs::path fundFlowFile = writeScratchFile(folder, "fund-flow.txt", fundFlow);
    auto editBoxShows = [&](const std::string& table) {
        const int lines = static_cast<int>(std::count(table.begin(), table.end(), '\n')) + 1;
        return [&daily, lines] {
            auto* edit = qobject_cast<QPlainTextEdit*>(daily.widget.widgetOf(rids::tableTextBox));
            return edit->document()->blockCount() == lines;
        };
    };
    registerAction(
        "ri/import_file_" + std::to_string(fundFlow.size() / 1024) + "KB",
        [&] {
            services.openAnswer = fundFlowFile.string();
            daily.program.fundFlowText.clear();
            daily.form.control(rids::tableTextBox).setText({});
        },
        [&] { postClick(daily.widget, rids::fundFlowImport, Qt::LeftButton); },
        [&, shown = editBoxShows(fundFlow)] {
            return !daily.program.fundFlowText.empty() && shown();
        });
    registerAction(
        "ri/import_clipboard_" + std::to_string(periodStats.size() / 1024) + "KB",
        [&] {
            // As a Linux program puts it there: LF line ends.
            QGuiApplication::clipboard()->setText(
                toQString(periodStats).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            daily.program.periodStatsText.clear();
            daily.form.control(rids::tableTextBox).setText({});
        },
        [&] { postClick(daily.widget, rids::periodStatsImport, Qt::RightButton); },
        [&, shown = editBoxShows(periodStats)] {
            return !daily.program.periodStatsText.empty() && shown();
        });

    // Each sort starts from the unsorted table, shown.
    auto showFiveThousand = [&] {
        daily.program.resultRecords = syntheticResultRecords(kRows);
        daily::showResultRecords(daily.form, daily.program.resultRecords);
        while (shownRows(daily.widget, rids::resultList) != kRows)
            QApplication::processEvents();
    };
    auto listShowsSorted = [&](bool (*before)(const DailyRecord&, const DailyRecord&)) {
        return [&daily, before] {
            const auto& records = daily.program.resultRecords;
            return shownRows(daily.widget, rids::resultList) == kRows &&
                   std::is_sorted(records.begin(), records.end(), before) &&
                   daily.form.control(rids::resultList).cell(0, 0) == records.front().code;
        };
    };
    struct Heading {
        const char* name;
        std::string_view label;
        bool (*before)(const DailyRecord&, const DailyRecord&);
    };
    const Heading headings[] = {
        {"twenty_day_change", rids::twentyDayChangeSortHeading,
         [](const DailyRecord& a, const DailyRecord& b) {
             return a.twentyDayChange < b.twentyDayChange;
         }},
        {"net_inflow", rids::netInflowSortHeading,
         [](const DailyRecord& a, const DailyRecord& b) { return a.netInflow > b.netInflow; }},
        {"report_count", rids::reportCountSortHeading,
         [](const DailyRecord& a, const DailyRecord& b) { return a.reportCount > b.reportCount; }},
    };
    for (const Heading& heading : headings) {
        registerAction(
            std::string("ri/sort_") + heading.name + "_5000_rows", showFiveThousand,
            [&, label = heading.label] { postClick(daily.widget, label, Qt::LeftButton); },
            listShowsSorted(heading.before));
    }
    const fs::path exported = services.saveAnswer;
    auto exportedFileWritten = [exported] {
        std::error_code error;
        return fs::file_size(exported, error) > 0 && !error;
    };
    registerAction(
        "ri/export_5000_rows",
        [&] {
            showFiveThousand();
            fs::remove(exported);
        },
        [&] { postClick(daily.widget, rids::exportLabel, Qt::LeftButton); }, exportedFileWritten);
    registerAboutWindow("ri/about_window", daily.widget, rids::aboutLabel);
    registerSkinChange("ri/skin_change", daily.widget, rids::skinLabel, rids::resultList);
    registerMusic("ri/music_first_play_default_drivers", services, daily.widget, rids::musicLabel,
                  FluidSynthMidiPlayer::Options{}.audioDrivers, folder);
    registerMusic("ri/music_first_play_file_driver", services, daily.widget, rids::musicLabel,
                  {"file"}, folder);

    // kestrum_xun
    TenDayWindow tenDay(services, files);
    tenDay.program.allRecords = firstBatchBelowZero();
    showRecords(tenDay.form.control(xids::quoteList), tenDay.program.allRecords);
    auto emptyRight = [&] { tenDay.form.control(xids::resultList).clearRows(); };
    // The right list filled with the first batch below 0, in inflow order, and shown.
    auto computed = [&] {
        tenDay.form.press(xids::batchFirstLabel);
        tenDay.form.press(xids::rangeBelowZeroLabel);
        tenDay.form.release(xids::computeLabel);
        while (shownRows(tenDay.widget, xids::resultList) != kRows)
            QApplication::processEvents();
    };
    auto rightListShows = [&](bool (*before)(const TenDayRecord&, const TenDayRecord&)) {
        return [&tenDay, before] {
            const auto& records = tenDay.program.screenedRecords;
            return shownRows(tenDay.widget, xids::resultList) == kRows && records.size() == kRows &&
                   std::is_sorted(records.begin(), records.end(), before) &&
                   tenDay.form.control(xids::resultList).cell(0, 0) == records.front().code;
        };
    };
    auto byInflow = [](const TenDayRecord& a, const TenDayRecord& b) {
        return a.tenDayNetInflow > b.tenDayNetInflow;
    };
    auto byChange = [](const TenDayRecord& a, const TenDayRecord& b) {
        return a.tenDayChange < b.tenDayChange;
    };
    registerAction(
        "xun/compute_5000_rows", emptyRight,
        [&] { postClick(tenDay.widget, xids::computeLabel, Qt::LeftButton); },
        rightListShows(byInflow));
    registerAction(
        "xun/sort_change_5000_rows", computed,
        [&] { postClick(tenDay.widget, xids::changeSortHeading, Qt::LeftButton); },
        rightListShows(byChange));
    registerAction(
        "xun/sort_inflow_5000_rows",
        [&] {
            computed();
            tenDay.form.release(xids::changeSortHeading);
            while (shownRows(tenDay.widget, xids::resultList) != kRows)
                QApplication::processEvents();
        },
        [&] { postClick(tenDay.widget, xids::inflowSortHeading, Qt::LeftButton); },
        rightListShows(byInflow));
    registerAction(
        "xun/export_5000_rows",
        [&] {
            computed();
            fs::remove(exported);
        },
        [&] { postClick(tenDay.widget, xids::exportLabel, Qt::LeftButton); },
        [exported] {
            std::error_code error;
            return fs::file_size(exported, error) > 0 && !error;
        });
    registerAboutWindow("xun/about_window", tenDay.widget, xids::aboutLabel);
    registerSkinChange("xun/skin_change", tenDay.widget, xids::skinLabel, xids::resultList);
    registerMusic("xun/music_first_play_default_drivers", services, tenDay.widget, xids::musicLabel,
                  FluidSynthMidiPlayer::Options{}.audioDrivers, folder);
    registerSlowReload("xun/reload_server_150ms_a_page", services, files, 150);

    registerAction(
        "idle", [] {}, [] {});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
