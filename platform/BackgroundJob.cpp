#include "platform/BackgroundJob.h"

#include <QPointer>

#include <mutex>

// One run's hand-over: the work fills it under the lock, the owner's thread
// empties it. A single delivery is queued at a time, so a fast worker does
// not flood the event loop; what piles up meanwhile goes in one turn.
struct JobContext::Run {
    BackgroundJob* job = nullptr;
    bool inlineRun = false;
    std::atomic<bool> stop{false};
    bool stopAsked = false;  // the owner's thread only

    std::mutex mutex;
    bool posted = false;
    bool progressNew = false;
    std::int64_t done = 0, total = 0;
    std::vector<std::any> batches;
    bool hasResult = false;
    std::any result;
    std::exception_ptr error;
    bool finished = false;

    // Under the lock.
    void Wake() {
        if (posted || inlineRun) return;
        posted = true;
        job->Post();
    }
};

JobContext::JobContext(std::shared_ptr<Run> run) : run_(std::move(run)), stop_(&run_->stop) {}

void JobContext::Progress(std::int64_t done, std::int64_t total) {
    const std::lock_guard lock(run_->mutex);
    run_->done = done;
    run_->total = total;
    run_->progressNew = true;
    run_->Wake();
}

void JobContext::Rows(std::any batch) {
    const std::lock_guard lock(run_->mutex);
    run_->batches.push_back(std::move(batch));
    run_->Wake();
}

void JobContext::Result(std::any result) {
    const std::lock_guard lock(run_->mutex);
    run_->result = std::move(result);
    run_->hasResult = true;
}

BackgroundJob::BackgroundJob(JobPlace place, std::int64_t inlineBelow, QObject* parent)
    : QObject(parent), place_(place), inlineBelow_(inlineBelow) {}

BackgroundJob::~BackgroundJob() {
    // No delivery can run from here on: this thread is busy, and the queued
    // ones go with this object.
    if (current_) current_->stop = true;
    if (thread_.joinable()) thread_.join();
    for (Thread& t : retired_) t.thread.join();
}

bool BackgroundJob::RunsInline(std::int64_t size) const {
    switch (place_) {
        case JobPlace::Inline: return true;
        case JobPlace::Background: return false;
        case JobPlace::BySize: break;
    }
    return size < inlineBelow_;
}

void BackgroundJob::Execute(const std::shared_ptr<Run>& run, const Work& work) {
    JobContext context(run);
    std::exception_ptr error;
    try {
        work(context);
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard lock(run->mutex);
    run->error = error;
    run->finished = true;
    run->Wake();
}

void BackgroundJob::Start(Work work, std::int64_t size) {
    Cancel();
    Reap();
    auto run = std::make_shared<Run>();
    run->job = this;
    if (RunsInline(size)) {
        run->inlineRun = true;
        current_ = run;
        Execute(run, work);
        Deliver(run);
        return;
    }
    thread_ = std::thread([run, work = std::move(work)] { Execute(run, work); });
    current_ = std::move(run);
}

void BackgroundJob::Stop() {
    if (!current_) return;
    current_->stop = true;
    current_->stopAsked = true;
}

void BackgroundJob::Wait() {
    if (!current_) return;
    const std::shared_ptr<Run> run = current_;
    if (thread_.joinable()) thread_.join();
    Deliver(run);
}

void BackgroundJob::Cancel() {
    if (!current_) return;
    current_->stop = true;
    Retire();
}

int BackgroundJob::Threads() const {
    const auto working = [](Run& run) {
        const std::lock_guard lock(run.mutex);
        return !run.finished;
    };
    int n = thread_.joinable() && working(*current_) ? 1 : 0;
    for (const Thread& t : retired_) n += working(*t.run) ? 1 : 0;
    return n;
}

void BackgroundJob::Retire() {
    if (thread_.joinable()) retired_.push_back({current_, std::move(thread_)});
    current_.reset();
}

// Superseded runs are joined once they have ended, at the next start; the
// rest when the job goes.
void BackgroundJob::Reap() {
    std::erase_if(retired_, [](Thread& t) {
        {
            const std::lock_guard lock(t.run->mutex);
            if (!t.run->finished) return false;
        }
        t.thread.join();
        return true;
    });
}

// The queued call carries nothing of ours: what the work hands over goes
// through the run's own lock alone (Qt's hand-over between threads is not
// visible to the thread sanitizer), and a superseded run is not delivered.
void BackgroundJob::Post() { QMetaObject::invokeMethod(this, "DeliverCurrent", Qt::QueuedConnection); }

void BackgroundJob::DeliverCurrent() {
    if (const std::shared_ptr<Run> run = current_) Deliver(run);
}

void BackgroundJob::Deliver(const std::shared_ptr<Run>& run) {
    if (run != current_) return;  // superseded: nothing more of it
    bool progressNew = false, finished = false, hasResult = false;
    std::int64_t done = 0, total = 0;
    std::vector<std::any> batches;
    std::any result;
    std::exception_ptr error;
    {
        const std::lock_guard lock(run->mutex);
        run->posted = false;
        progressNew = std::exchange(run->progressNew, false);
        done = run->done;
        total = run->total;
        batches.swap(run->batches);
        finished = run->finished;
        if (finished) {
            hasResult = run->hasResult;
            result = std::move(run->result);
            error = run->error;
        }
    }
    // A handler may start another run, stop this one, or close the owner.
    const QPointer<BackgroundJob> alive = this;
    const auto current = [&] { return alive && run == current_; };
    if (progressNew && progress_) progress_(done, total);
    for (std::any& batch : batches) {
        if (!current()) return;
        if (rows_) rows_(batch);
    }
    if (!finished || !current()) return;
    if (thread_.joinable()) thread_.join();
    current_.reset();
    const JobEnd end{run->stopAsked, error != nullptr};
    if (error) {
        if (error_) error_(error);
    } else if (hasResult && result_) {
        result_(result);
    }
    if (alive && ended_) ended_(end);
}
