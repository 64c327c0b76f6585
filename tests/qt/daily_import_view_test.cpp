// kestrum_ri's imports on the Qt backend: files dropped onto the real window, the open dialog
// that takes several files, the tooltips and status line, and the edit box that shows a bounded
// view of a huge table while the table stays whole.
#include <gtest/gtest.h>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/charset.h"
#include "common/file_dialog.h"
#include "common/form/edit_box_view.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "qt_test_support.h"
#include "support/example_tables.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"

namespace kestrum {
namespace {

namespace ids = daily::ids;

// Builds a shown main window over an in-memory file system that holds the three example tables
// under /data. The window is registered with the services, and the destructor unregisters it.
struct DailyWindowOnQt {
    DailyWindowOnQt() {
        testApplication();
        files.files["/data/flow.txt"] = readExampleTable("资金流向.txt");
        files.files["/data/period.txt"] = readExampleTable("阶段统计.txt");
        files.files["/data/forecast.txt"] = readExampleTable("盈利预测.txt");
        // The widget is made in the body because `form` comes from `running`, which is ready only
        // once all members are built.
        widget = std::make_unique<FormWidget>(form);
        services.registerWindow(form, widget.get());
        form.fireCreated();
        widget->show();
        QApplication::processEvents();
    }
    ~DailyWindowOnQt() { services.unregisterWindow(form); }

    // Drags the files onto the window and drops them, as the window system delivers it.
    bool drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint inside(100, 300);  // over the edit box
        // As with the window system, the drop is sent only if the drag enter is accepted;
        // otherwise `drop` returns false without dropping.
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &dropped);
        return dropped.isAccepted();
    }

    std::string shownToolTip(std::string_view name) const {
        // `toStdString` gives UTF-8, which the checks compare with UTF-8 literals.
        return widget->widgetOf(name)->toolTip().toStdString();
    }

    QtServices services;
    MemoryFileSystem files{"/opt/kestrum"};
    Running<daily::DailyProgram> running{services, files};
    daily::DailyProgram& program = running.program();
    Form& form = running.form();
    std::unique_ptr<FormWidget> widget;
};

TEST(DailyImportOnQt, DroppedFilesGoEachToItsTable) {
    DailyWindowOnQt window;
    EXPECT_TRUE(window.widget->acceptDrops());
    // A drop over the edit box reaches the window instead of becoming typed text.
    auto* edit = qobject_cast<QPlainTextEdit*>(window.widget->widgetOf(ids::tableTextBox));
    ASSERT_NE(edit, nullptr);
    // Both the edit box and its viewport refuse drops, so the drop falls through to the window.
    EXPECT_FALSE(edit->acceptDrops());
    EXPECT_FALSE(edit->viewport()->acceptDrops());
    // Each label's tooltip tells its table's state and the keys that import without a label.
    EXPECT_EQ(window.shownToolTip(ids::periodStatsImport),
              "阶段统计：未导入 (打开 Ctrl+O, 粘贴 Ctrl+V)");

    // The files come in an order different from the labels, yet each must land in its own table.
    ASSERT_TRUE(window.drop({QStringLiteral("/data/forecast.txt"), QStringLiteral("/data/flow.txt"),
                             QStringLiteral("/data/period.txt")}));
    EXPECT_EQ(window.program.fundFlowText, window.files.files["/data/flow.txt"]);
    EXPECT_EQ(window.program.periodStatsText, window.files.files["/data/period.txt"]);
    EXPECT_EQ(window.program.profitForecastText, window.files.files["/data/forecast.txt"]);
    EXPECT_EQ(window.shownToolTip(ids::fundFlowImport),
              "资金流向：已导入 5500 行 (打开 Ctrl+O, 粘贴 Ctrl+V)");
    EXPECT_EQ(window.shownToolTip(ids::periodStatsImport),
              "阶段统计：已导入 5441 行 (打开 Ctrl+O, 粘贴 Ctrl+V)");
    auto* status = qobject_cast<QLabel*>(window.widget->widgetOf(ids::importStatus));
    ASSERT_NE(status, nullptr);
    // The period file was dropped last, and the status line ends with its message.
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("阶段统计：已导入 5441 行")));
    // The captions stay.
    EXPECT_EQ(qobject_cast<QLabel*>(window.widget->widgetOf(ids::fundFlowImport))->text(),
              QStringLiteral("资金流向"));
}

TEST(DailyImportOnQt, WindowTakesNoDragWithoutFiles) {
    DailyWindowOnQt window;
    // Mime data with only text and no URLs; the window must refuse the drag.
    QMimeData text;
    text.setText(QStringLiteral("1 600000"));
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.widget.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(DailyImportOnQt, HugeTableShowsABoundedViewAndStaysWhole) {
    DailyWindowOnQt window;
    // A header, one line of three million '7's, then one ordinary row.
    const std::string table = gbk("序号 代码 名称 最新 涨幅% 主力净流入\r\n") +
                              std::string(3'000'000, '7') + "\r\n1 600000 a 7.5 1.2 " + gbk("1亿") +
                              "\r\n";
    window.files.files["/data/huge.txt"] = table;
    ASSERT_TRUE(window.drop({QStringLiteral("/data/huge.txt")}));
    // Gives the edit box a turn to show the text before it is read.
    QApplication::processEvents();
    EXPECT_EQ(window.program.fundFlowText, table);
    EXPECT_EQ(window.form.control(ids::tableTextBox).text(), table);
    auto* edit = qobject_cast<QPlainTextEdit*>(window.widget->widgetOf(ids::tableTextBox));
    const QString shown = edit->toPlainText();
    // The box shows under 5,000 characters. It still holds the cut note and the row after the long
    // line, while the program and the control keep the whole table.
    EXPECT_LT(shown.size(), 5'000);
    EXPECT_TRUE(shown.contains(toQString(lineCutNote()).trimmed()));
    EXPECT_TRUE(shown.contains(QStringLiteral("1 600000 a 7.5 1.2 1亿")));  // the line after it
}

TEST(DailyImportOnQt, OpenDialogTakesSeveralFiles) {
    testApplication();
    char pattern[] = "/tmp/kestrum_open_XXXXXX";
    // `mkdtemp` replaces the XXXXXX in place and creates the folder, so `pattern` then holds its
    // path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    std::ofstream(folder / "a.txt") << "a";
    std::ofstream(folder / "b.txt") << "b";

    QtServices services;
    OpenFileOptions options;
    // The options take GBK, so the UTF-8 path from the file system is converted first.
    options.initialDirectory = utf8ToGbk(folder.string());
    options.filter = gbk("文本文件|*.txt");
    FileDialogRequest request = FileDialog::openRequest(options, "/");
    request.multiSelect = true;
    // The vector starts with a stale entry, so size 2 afterwards shows the dialog replaces the
    // list rather than adding to it.
    std::vector<std::string> chosen{"stale"};
    request.chosenPaths = &chosen;

    // `runFileDialog` blocks inside the dialog's own loop, so a timer polls every 10 ms for the
    // dialog. Once it is found, the timer stops and deletes itself with `deleteLater`.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
        // `accept` is called through the `QDialog` base, where it is public; the virtual call
        // still reaches the file dialog's own `accept`.
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start();
    const std::string first = services.runFileDialog(request);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(first, chosen[0]);
    std::vector<std::string> names{std::filesystem::path(chosen[0]).filename().string(),
                                   std::filesystem::path(chosen[1]).filename().string()};
    // Sorted because the two chosen paths may come back in either order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kestrum
