/*
 * Implements the scripted Services. Most calls either append to the public record fields or pop
 * the next scripted answer. runOnUiThread, when called off the UI thread, queues a pointer to a
 * QueuedWork on its own stack and blocks on changed_. The test thread's pumpUiWork then runs that
 * work and sets done under mutex_. runInBackground runs its work at once and keeps the current
 * onClose reachable so that closeWindowDuringBackgroundWork can call it.
 */
#include "support/scripted_services.h"

#include "common/file_system.h"

namespace kestrum {

// The constructing thread is the one runOnUiThread treats as the user-interface thread.
ScriptedServices::ScriptedServices() : uiThread_(std::this_thread::get_id()) {}

void ScriptedServices::messageBox(const std::string& text, const std::string& caption) {
    messages.push_back({text, caption});
}

Utf8Path ScriptedServices::runFileDialog(const FileDialogRequest& request) {
    dialogRequests.push_back(request);
    if (files && !dialogMovesCurrentDirectoryTo.empty())
        files->setCurrentDirectory(dialogMovesCurrentDirectoryTo);
    // Cleared first so that a cancel leaves no paths from an earlier call.
    if (request.chosenPaths != nullptr)
        request.chosenPaths->clear();
    if (request.multiSelect && request.chosenPaths != nullptr && !severalFilesAnswers.empty()) {
        *request.chosenPaths = std::move(severalFilesAnswers.front());
        severalFilesAnswers.pop_front();
        // An empty scripted list is a cancel and returns an empty path; otherwise the first path
        // chosen is returned.
        return request.chosenPaths->empty() ? std::string() : request.chosenPaths->front();
    }
    if (dialogAnswers.empty())
        return {};
    std::string answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    // A single answer also fills chosenPaths, except when it is a cancel.
    if (request.chosenPaths != nullptr && !answer.empty())
        request.chosenPaths->push_back(answer);
    return answer;
}

std::string ScriptedServices::clipboardText() {
    return clipboard;
}

void ScriptedServices::openDocument(const Utf8Path& pathOrAddress) {
    openedDocuments.push_back(pathOrAddress);
}

LocalTime ScriptedServices::localTime() {
    return clock;
}

void ScriptedServices::runModal(WindowDefinition definition) {
    modalTitles.push_back(definition.title);
    Form form(std::move(definition), *this);
    form.fireCreated();
    if (whileModalOpen)
        whileModalOpen(form);
    form.fireDestroying();
}

void ScriptedServices::playMidi(const std::string& midiBytes) {
    playedSongs.push_back(midiBytes);
    songPlaying = true;
}

void ScriptedServices::stopMidi() {
    ++stopCount;
    songPlaying = false;
}

void ScriptedServices::runOnUiThread(const std::function<void()>& work) {
    if (std::this_thread::get_id() == uiThread_) {
        work();
        return;
    }
    // The queue holds a pointer to this stack object, so this call must not return until
    // pumpUiWork has marked it done.
    QueuedWork queued{&work};
    std::unique_lock lock(mutex_);
    queue_.push_back(&queued);
    changed_.notify_all();
    changed_.wait(lock, [&] { return queued.done; });
}

void ScriptedServices::repaintNow(Form&) {
    ++repaintCount;
}

void ScriptedServices::runInBackground(Form&, const std::function<void()>& work,
                                       const std::function<void()>& onClose) {
    ++backgroundRuns;
    // The outer onClose is saved and restored afterwards, so after a nested run a close again
    // reaches the outer work.
    const std::function<void()>* outer = backgroundOnClose_;
    backgroundOnClose_ = &onClose;
    work();
    backgroundOnClose_ = outer;
}

bool ScriptedServices::closeWindowDuringBackgroundWork() {
    if (backgroundOnClose_ == nullptr)
        return false;
    (*backgroundOnClose_)();
    return true;
}

int ScriptedServices::pumpUiWork() {
    int ran = 0;
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        QueuedWork* queued = queue_.front();
        queue_.pop_front();
        // The lock is released while the work runs, so other threads can keep queueing; done is
        // set under the lock before the waiting caller is woken.
        lock.unlock();
        (*queued->work)();
        lock.lock();
        queued->done = true;
        changed_.notify_all();
        ++ran;
    }
    return ran;
}

bool ScriptedServices::pumpUiWorkUntil(const std::function<bool()>& condition,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pumpUiWork();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The condition may turn true without queued work (a worker ending), so look again
        // after a short while even when nothing arrives.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !queue_.empty(); });
    }
}

}  // namespace kestrum
