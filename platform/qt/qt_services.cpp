#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/form/form.h"
#include "common/midi_player.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_fit.h"

namespace kestrum {
namespace {

// "文本文件" and "*.txt" become "文本文件 (*.txt)"; several patterns are separated by ";".
QString nameFilter(const std::string& name, const std::string& patterns) {
    QString qtPatterns = toQString(patterns);
    qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return toQString(name) + QStringLiteral(" (") + qtPatterns + QStringLiteral(")");
}

// The extension a save dialog gives a name typed without one, as the Windows dialog does when
// asked for an empty default extension: that of the filter's first pattern ("*.txt" gives
// "txt"), none for a pattern such as "*.*" or "*".
QString defaultSuffixOf(const std::string& patterns) {
    const QString first = toQString(patterns).section(QLatin1Char(';'), 0, 0).trimmed();
    if (!first.startsWith(QStringLiteral("*.")))
        return {};
    QString extension = first.mid(2);
    if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return {};
    return extension;
}

// While background work runs: drops user input to every window of the program and turns a
// close of `window` into one call of `onClose` and a hidden window, noting that the window
// is to close when the work is done.
class BackgroundWorkGuard : public QObject {
  public:
    BackgroundWorkGuard(QWidget* window, const std::function<void()>& onClose)
        : window_(window), onClose_(onClose) {
        qApp->installEventFilter(this);
    }
    ~BackgroundWorkGuard() override { qApp->removeEventFilter(this); }

    bool closeRequested() const { return closeRequested_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == window_) {
            if (!closeRequested_) {
                closeRequested_ = true;
                onClose_();
                window_->hide();
            }
            event->ignore();
            return true;
        }
        return isUserInput(event->type());
    }

  private:
    static bool isUserInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

    QWidget* window_;
    const std::function<void()>& onClose_;
    bool closeRequested_ = false;
};

}  // namespace

void QtServices::registerWindow(const Form& form, QWidget* widget) {
    windows_[&form] = widget;
}

void QtServices::unregisterWindow(const Form& form) {
    windows_.erase(&form);
}

QWidget* QtServices::windowOf(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
}

QWidget* QtServices::activeWindow() const {
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return windows_.empty() ? nullptr : windows_.begin()->second->window();
}

void QtServices::messageBox(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), toQString(text), QMessageBox::Ok,
                    activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::string QtServices::runFileDialog(const FileDialogRequest& request) {
    QWidget* owner = request.owner ? windowOf(*request.owner) : nullptr;
    QFileDialog dialog(owner ? owner->window() : nullptr, toQString(request.title),
                       QString::fromUtf8(request.initialDirectory));
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No question before replacing a file, and an open dialog takes names of missing files;
    // picking several at once takes existing files only.
    dialog.setFileMode(!save && request.multiSelect ? QFileDialog::ExistingFiles
                                                    : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList filters;
    QStringList suffixes;
    for (std::size_t i = 0; i + 1 < request.filterPieces.size(); i += 2) {
        filters << nameFilter(request.filterPieces[i], request.filterPieces[i + 1]);
        suffixes << defaultSuffixOf(request.filterPieces[i + 1]);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filterIndex - 1;
        const int chosen = index >= 0 && index < filters.size() ? index : 0;
        dialog.selectNameFilter(filters.value(chosen));
        if (save && request.emptyDefaultExtension) {
            dialog.setDefaultSuffix(suffixes.value(chosen));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog, filters, suffixes](const QString& filter) {
                                 dialog.setDefaultSuffix(suffixes.value(filters.indexOf(filter)));
                             });
        }
    }
    if (!request.defaultFileName.empty())
        dialog.selectFile(QString::fromUtf8(request.defaultFileName));
    if (request.chosenPaths != nullptr)
        request.chosenPaths->clear();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QStringList selected = dialog.selectedFiles();
    if (request.chosenPaths != nullptr) {
        for (const QString& path : selected)
            request.chosenPaths->push_back(path.toUtf8().toStdString());
    }
    return selected.constFirst().toUtf8().toStdString();
}

std::string QtServices::clipboardText() {
    return fromQString(QGuiApplication::clipboard()->text());
}

void QtServices::openDocument(const Utf8Path& pathOrAddress) {
    const QString target = QString::fromUtf8(pathOrAddress);
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

LocalTime QtServices::localTime() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(),  now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second()};
}

void QtServices::runModal(WindowDefinition definition) {
    Form form(std::move(definition), *this);
    QDialog dialog(activeWindow());
    dialog.setWindowTitle(toQString(form.definition().title));
    dialog.setModal(true);
    auto* content = new FormWidget(form, &dialog);
    dialog.setFixedSize(content->size());
    dialog.move(positionOnScreen({form.definition().x, form.definition().y}, content->size()));
    registerWindow(form, content);
    form.fireCreated();
    dialog.exec();
    // Its controls still exist while the will-be-destroyed handler runs.
    form.fireDestroying();
    unregisterWindow(form);
}

void QtServices::playMidi(const std::string& midiBytes) {
    if (player_)
        player_->play(midiBytes);
}

void QtServices::stopMidi() {
    if (player_)
        player_->stop();
}

void QtServices::runOnUiThread(const std::function<void()>& work) {
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    // Waited for with the standard library's own primitives (not a blocking queued call), so
    // that thread checkers see the hand-over; the state is shared so that neither side can
    // outlive it.
    struct Handover {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    };
    auto handover = std::make_shared<Handover>();
    QMetaObject::invokeMethod(
        qApp,
        [handover, &work] {
            work();
            std::lock_guard lock(handover->mutex);
            handover->done = true;
            handover->ran.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handover->mutex);
    handover->ran.wait(lock, [&] { return handover->done; });
}

void QtServices::runInBackground(Form& form, const std::function<void()>& work,
                                 const std::function<void()>& onClose) {
    QWidget* shown = windowOf(form);
    QWidget* window = shown != nullptr ? shown->window() : nullptr;
    BackgroundWorkGuard guard(window, onClose);
    // The loop runs every event but the input the guard drops: paints, moves, the close
    // button, the termination signals' notifier, and runOnUiThread work from the worker.
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // The close is done again once the handler that called this has returned.
    if (guard.closeRequested() && window != nullptr)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void QtServices::repaintNow(Form& form) {
    QWidget* widget = windowOf(form);
    if (widget == nullptr)
        return;
    // Lets the window be mapped and painted while a handler still runs; clicks and keys stay
    // queued until the handler has returned.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    widget->repaint();
}

}  // namespace kestrum
