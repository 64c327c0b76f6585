// The Qt services: modal windows from definitions, dialogs fed from requests, the message
// box, and work handed to the GUI thread.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/charset.h"
#include "common/file_dialog.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "qt_test_support.h"

namespace kestrum {
namespace {

// Runs `act` on the modal widget as soon as one is shown (the caller is about to block in it).
void whenModalShows(std::function<void(QWidget*)> act) {
    // The timer has no parent and removes itself through deleteLater once it stops, so nothing is
    // left after the modal is handled or the polling gives up.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Ticks every 10 ms for at most 500 tries, about five seconds; the count lives in a shared_ptr
    // so it persists across the timeouts of the copied lambda.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), tries] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keeps waiting while no modal is up and tries remain; after the last try the timer stops
        // and act is skipped.
        if (!modal && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            act(modal);
    });
    timer->start();
}

// onCreated must run before the window shows, since the label already carries its caption then,
// and onDestroying must still find the window's widgets.
TEST(QtServices, ModalWindowRunsItsHandlersAroundItsLifeAndTakesClicks) {
    testApplication();
    QtServices services;
    std::vector<std::string> events;
    WindowDefinition about;
    about.title = gbk("关于");
    about.x = 50;
    about.y = 50;
    about.width = 300;
    about.height = 200;
    about.onCreated = [&](Form& form) {
        events.push_back("created");
        form.control("authorLine").setCaption(gbk("作者"));
    };
    about.onDestroying = [&](Form& form) {
        // A non-null windowOf result here means the widgets have not been torn down when
        // onDestroying fires.
        events.push_back(services.windowOf(form) ? "destroying, widgets there" : "destroying");
    };
    about.controls.push_back(makeControl(ControlKind::Label, "authorLine", 10, 10, 100, 30, "x"));
    about.controls.back().onLeftPressed = [&](Form&) { events.push_back("label pressed"); };

    whenModalShows([&](QWidget* modal) {
        events.push_back("shown: " + modal->windowTitle().toStdString());
        auto* label = modal->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        events.push_back("caption: " + label->text().toStdString());
        // The click must reach the control's onLeftPressed handler, recorded before the window
        // closes.
        QTest::mouseClick(label, Qt::LeftButton);
        modal->close();
    });
    // runModal blocks in the modal's own event loop; only the timer queued above drives the window
    // while it does.
    services.runModal(about);
    EXPECT_EQ(events, (std::vector<std::string>{"created", "shown: 关于", "caption: 作者",
                                                "label pressed", "destroying, widgets there"}));
}

TEST(QtServices, MessageBoxHasTheDefaultCaptionAndOnlyOk) {
    testApplication();
    QtServices services;
    std::string seen;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = box->windowTitle().toStdString() + "|" + box->text().toStdString();
        // Only Ok, with no Cancel or other button.
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    services.messageBox(gbk("写出列表信息到磁盘失败？"));
    // The caption comes from the services, not from the call, and the GBK text comes out as UTF-8.
    EXPECT_EQ(seen, "信息：|写出列表信息到磁盘失败？");
}

TEST(QtServices, SaveDialogIsFedFromTheRequestAndReplacesWithoutAsking) {
    testApplication();
    char pattern[] = "/tmp/kestrum_dialog_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder that is
    // removed at the end.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Mixing scripts that GBK cannot hold checks that the folder reaches the dialog whole.
    const std::filesystem::path folder = std::filesystem::path(pattern) / "导出 😀 ไทย 한국";
    std::filesystem::create_directories(folder);
    const std::filesystem::path existing = folder / "2021-01-02-03-04-05.txt";
    // A file of that name already exists, so accepting it shows whether the dialog asks before
    // replacing.
    std::ofstream(existing) << "old";

    QtServices services;
    SaveFileOptions options;
    options.initialDirectory = folder.string();
    options.defaultFileName = "2021-01-02-03-04-05";
    options.filter = gbk("文本文件|*.txt");
    const FileDialogRequest request = FileDialog::saveRequest(options, "/");

    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存文件"));
        // The request's "name|pattern" filter becomes Qt's "name (pattern)" form.
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("文本文件 (*.txt)")});
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.string());
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The existing file's name typed into the name box: selectFile() races with the
        // dialog's own loading of the folder, which may put the offered name back.
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nameBox, nullptr);
        nameBox->setText(QString::fromStdString(existing.filename().string()));
        static_cast<QDialog*>(dialog)->accept();  // dispatches to the file dialog's own
    });
    // An accepted dialog yields the full path of the chosen file.
    EXPECT_EQ(services.runFileDialog(request), existing.string());

    whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // A rejected dialog yields an empty string.
    EXPECT_EQ(services.runFileDialog(request), "");
    std::filesystem::remove_all(pattern);
}

TEST(QtServices, ASaveDialogGivesANameTypedWithoutExtensionThatOfItsFilter) {
    testApplication();
    char pattern[] = "/tmp/kestrum_suffix_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    struct Case {
        const char* name;
        const char* filter;  // UTF-8
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"no extension: the filter's", "文本文件|*.txt", "名单", "名单.txt"},
        {"an extension of its own stays", "文本文件|*.txt", "名单.csv", "名单.csv"},
        {"already .txt", "文本文件|*.txt", "名单.txt", "名单.txt"},
        {"a filter of every file adds none", "所有文件(*.*)|*.*", "名单", "名单"},
    };
    QtServices services;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFileOptions options;
        options.initialDirectory = folder.string();
        options.defaultFileName = "2021-01-02-03-04-05";
        options.filter = gbk(c.filter);
        whenModalShows([&](QWidget* modal) {
            auto* nameBox = modal->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nameBox, nullptr);
            // The typed name is UTF-8 as written here, while the filter goes through gbk like the
            // program's own strings.
            nameBox->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(modal)->accept();
        });
        EXPECT_EQ(services.runFileDialog(FileDialog::saveRequest(options, "/")),
                  (folder / c.saved).string());
    }
    std::filesystem::remove_all(folder);
}

TEST(QtServices, WorkFromAnotherThreadRunsOnTheGuiThreadBeforeTheCallReturns) {
    testApplication();
    QtServices services;
    std::atomic<bool> returned{false};
    QThread* ranOn = nullptr;
    int value = 0;
    std::thread worker([&] {
        // The worker blocks in this call until the GUI thread has run the work.
        services.runOnUiThread([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        EXPECT_EQ(value, 42) << "the call returns after the work ran";
        returned = true;
    });
    // qWaitFor keeps the GUI thread's event loop turning so the work posted from the worker can
    // run; without it the worker would wait forever, and the test gives up after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 10000));
    worker.join();
    EXPECT_EQ(ranOn, qApp->thread());

    services.runOnUiThread([&] { value = 7; });  // from the GUI thread: at once
    // Had the call queued the work instead, value would still be 42 here.
    EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace kestrum
