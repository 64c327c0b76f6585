#include "common/threaded_exchange_group.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "common/cancellation.h"

namespace kestrum {
namespace {

// One exchange of the group. Its request runs under a cancellation of its own, which the
// caller's cancellation and the group's end both set.
struct Job {
    Job(std::size_t tag, const HttpExchange& request)
        : tag(tag),
          request(request),
          callerWakeUp(request.cancellation, [this] { stop.cancel(); }) {
        this->request.cancellation = &stop;
    }

    std::size_t tag;
    HttpExchange request;
    Cancellation stop;
    Cancellation::WakeUp callerWakeUp;  // after `stop`, which it may set until it is gone
};

class ThreadedExchangeGroup : public HttpExchangeGroup {
  public:
    explicit ThreadedExchangeGroup(HttpTransportFactory newTransport)
        : newTransport_(std::move(newTransport)) {}

    ~ThreadedExchangeGroup() override {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            queued_.clear();
            for (Job* job : running_)
                job->stop.cancel();
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }
    ThreadedExchangeGroup(const ThreadedExchangeGroup&) = delete;
    ThreadedExchangeGroup& operator=(const ThreadedExchangeGroup&) = delete;

    void start(std::size_t tag, const HttpExchange& request) override {
        auto job = std::make_unique<Job>(tag, request);
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
        ++unfinished_;
        if (queued_.size() > idleWorkers_)
            workers_.emplace_back([this] { work(); });
        changed_.notify_all();
    }

    std::optional<HttpEnded> next() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ended_.empty() || unfinished_ == 0; });
        if (ended_.empty())
            return std::nullopt;
        HttpEnded ended = std::move(ended_.front());
        ended_.pop_front();
        --unfinished_;
        return ended;
    }

  private:
    void work() {
        // Made on first use, on this thread, and kept for every exchange the thread runs.
        std::unique_ptr<HttpTransport> transport;
        bool made = false;
        for (;;) {
            std::unique_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                ++idleWorkers_;
                changed_.wait(lock, [this] { return closing_ || !queued_.empty(); });
                --idleWorkers_;
                if (closing_)
                    return;
                job = std::move(queued_.front());
                queued_.pop_front();
                running_.push_back(job.get());
            }
            if (!made) {
                transport = newTransport_ ? newTransport_() : nullptr;
                made = true;
            }
            HttpReply reply;
            if (job->stop.cancelled())
                reply.outcome = HttpOutcome::Cancelled;  // ended before its turn came
            else if (transport != nullptr)
                reply = transport->exchange(job->request);
            else
                reply.outcome = HttpOutcome::NoConnection;
            const std::size_t tag = job->tag;
            {
                std::lock_guard lock(mutex_);
                running_.erase(std::find(running_.begin(), running_.end(), job.get()));
            }
            // Off the caller's cancellation before the caller may see the reply and let the
            // cancellation go.
            job.reset();
            {
                std::lock_guard lock(mutex_);
                ended_.push_back(HttpEnded{tag, std::move(reply)});
            }
            changed_.notify_all();
        }
    }

    const HttpTransportFactory newTransport_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;
    std::deque<std::unique_ptr<Job>> queued_;
    std::vector<Job*> running_;
    std::deque<HttpEnded> ended_;
    std::size_t unfinished_ = 0;  // started and not yet handed back
    std::size_t idleWorkers_ = 0;
    std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<HttpExchangeGroup> threadedExchangeGroup(HttpTransportFactory newTransport) {
    return std::make_unique<ThreadedExchangeGroup>(std::move(newTransport));
}

}  // namespace kestrum
