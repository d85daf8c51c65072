// One piece of work run off the window's thread (or inline, for short
// inputs), whose progress, rows, result and failure come back on the thread
// the job was made on. A new Start supersedes the run before it: that run is
// told to stop and whatever it still hands over is dropped. Nothing is
// delivered once the job is gone, and its destructor waits for every thread
// it started, so work may read what its owner keeps alive until then.
#pragma once

#include <QObject>

#include <any>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Where a job's work runs: by the input's size (the owner's limit), or
// always on a thread, or always on the calling thread.
enum class JobPlace { BySize, Background, Inline };

// What the work sees: its stop flag and its ways back to the owner. Safe to
// use from the work's own thread (and from threads the work starts).
class JobContext {
public:
    [[nodiscard]] bool Stopped() const { return stop_->load(std::memory_order_relaxed); }
    [[nodiscard]] const std::atomic<bool>& StopFlag() const { return *stop_; }
    // How far the work got; only the latest figures reach the owner.
    void Progress(std::int64_t done, std::int64_t total);
    // A batch of rows, handed over in order.
    void Rows(std::any batch);
    // The outcome; the last one given counts.
    void Result(std::any result);

private:
    friend class BackgroundJob;
    struct Run;
    explicit JobContext(std::shared_ptr<Run> run);
    std::shared_ptr<Run> run_;
    const std::atomic<bool>* stop_;
};

// How a run ended, given to OnEnded after its result or error.
struct JobEnd {
    bool stopped = false;  // Stop() was asked for while it ran
    bool failed = false;   // the work threw
};

class BackgroundJob final : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(JobContext&)>;

    // Inputs shorter than `inlineBelow` run on the calling thread under
    // JobPlace::BySize.
    explicit BackgroundJob(JobPlace place = JobPlace::BySize, std::int64_t inlineBelow = 0,
                           QObject* parent = nullptr);
    ~BackgroundJob() override;

    void SetPlace(JobPlace place) { place_ = place; }
    [[nodiscard]] JobPlace Place() const { return place_; }
    void SetInlineBelow(std::int64_t size) { inlineBelow_ = size; }
    // Would an input of this size run inline?
    [[nodiscard]] bool RunsInline(std::int64_t size) const;

    // Runs `work` for an input of `size`; inline, it has ended (and
    // delivered everything) when Start returns.
    void Start(Work work, std::int64_t size = std::numeric_limits<std::int64_t>::max());
    // Asks the running work to stop; what it hands over until it ends still comes.
    void Stop();
    // Waits for the running work and delivers what it left, now.
    void Wait();
    // Drops the running work: told to stop, nothing more of it delivered.
    void Cancel();
    [[nodiscard]] bool Running() const { return current_ != nullptr; }
    // Threads whose work has not yet returned, superseded runs' included.
    [[nodiscard]] int Threads() const;

    void OnProgress(std::function<void(std::int64_t done, std::int64_t total)> f) { progress_ = std::move(f); }
    template <class T, class F>
    void OnRows(F f) {
        rows_ = [f = std::move(f)](std::any& batch) { f(std::move(*std::any_cast<T>(&batch))); };
    }
    template <class T, class F>
    void OnResult(F f) {
        result_ = [f = std::move(f)](std::any& result) { f(std::move(*std::any_cast<T>(&result))); };
    }
    void OnError(std::function<void(std::exception_ptr)> f) { error_ = std::move(f); }
    void OnEnded(std::function<void(JobEnd)> f) { ended_ = std::move(f); }

private:
    friend class JobContext;
    using Run = JobContext::Run;
    struct Thread {
        std::shared_ptr<Run> run;
        std::thread thread;
    };
    void Post();
    Q_INVOKABLE void DeliverCurrent();
    void Deliver(const std::shared_ptr<Run>& run);
    void Retire();
    void Reap();
    static void Execute(const std::shared_ptr<Run>& run, const Work& work);

    JobPlace place_;
    std::int64_t inlineBelow_;
    std::shared_ptr<Run> current_;
    std::thread thread_;            // current_'s, when it runs on one
    std::vector<Thread> retired_;   // superseded or cancelled runs still ending
    std::function<void(std::int64_t, std::int64_t)> progress_;
    std::function<void(std::any&)> rows_;
    std::function<void(std::any&)> result_;
    std::function<void(std::exception_ptr)> error_;
    std::function<void(JobEnd)> ended_;
};
