// Either program from the shared harness (support/program_harness.h) with its main window
// shown in Qt widgets, on scripted services and an in-memory file system.
#pragma once

#include <QApplication>
#include <QImage>

#include <memory>

#include "platform/qt/form_widget.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"
#include "support/scripted_services.h"

namespace kestrum {

// A program from the shared harness with its main window shown in Qt widgets.
class ShownWindow {
  public:
    explicit ShownWindow(const ProgramUnderTest& program)
        : running_(program.start(services, files)) {}
    // The widgets go before the form they show.
    ~ShownWindow() { widget_.reset(); }
    Form& form() { return running_->form(); }
    FormWidget& widget() { return *widget_; }
    void show() {
        widget_ = std::make_unique<FormWidget>(form());
        form().fireCreated();
        widget_->show();
        QApplication::processEvents();
    }
    QImage grab() { return widget_->grab().toImage(); }

    ScriptedServices services;
    MemoryFileSystem files{"/opt/kestrum"};

  private:
    std::unique_ptr<RunningProgram> running_;
    std::unique_ptr<FormWidget> widget_;
};

}  // namespace kestrum
