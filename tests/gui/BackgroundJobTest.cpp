/*
 * Drives BackgroundJob through Qt test slots. Each test builds a job for a JobPlace, attaches a
 * Log that records every progress, rows, result, error and end delivery as text, and starts work
 * that hands results over through its JobContext. The tests then compare the recorded sequence,
 * which thread it arrived on, and the JobEnd flags. They cover placement by size, ordering across
 * threads, superseding by a new Start, Stop, Cancel, exceptions, Wait, and destruction through an
 * owning QObject.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/BackgroundJob.h"
#include "WindowLeaks.h"

namespace {

// Everything a job handed over, in the order it came, and on which threads.
struct Log {
    // Each delivery becomes one text line, such as "progress 2/2", "rows 1 2", "result done",
    // "error no room" or "ended", so a whole run compares as one vector.
    std::vector<std::string> events;
    bool offThread = false;  // something arrived on another thread than the test's
    // Counts OnEnded calls; tests wait for it to reach 1, and a run that delivers nothing, as
    // after Cancel, leaves it at 0.
    int ends = 0;
    JobEnd end;

    // Must be called before Start, because an inline run delivers everything before Start returns
    // and handlers attached later would miss it.
    void Attach(BackgroundJob& job) {
        const auto note = [this](std::string e) {
            // Once any delivery arrives off the application thread, the flag stays true for the
            // rest of the log.
            offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            events.push_back(std::move(e));
        };
        job.OnProgress([note](std::int64_t done, std::int64_t total) {
            note("progress " + std::to_string(done) + "/" + std::to_string(total));
        });
        job.OnRows<std::vector<int>>([note](std::vector<int> rows) {
            std::string e = "rows";
            for (int r : rows) e += " " + std::to_string(r);
            note(e);
        });
        job.OnResult<std::string>([note](std::string r) { note("result " + r); });
        // The exception_ptr is rethrown only to read its message; a thrown object not derived from
        // std::exception would escape this catch.
        job.OnError([note](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                note(std::string("error ") + e.what());
            }
        });
        job.OnEnded([this, note](JobEnd e) {
            note("ended");
            end = e;
            ++ends;
        });
    }
};

// Polls every millisecond until the job asks the work to stop, so a run stays alive until Stop, a
// new Start, Cancel or destruction.
void WaitForStop(const JobContext& context) {
    while (!context.Stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

class BackgroundJobTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    void placeDecidesWhereTheWorkRuns() {
        struct Case {
            JobPlace place;
            std::int64_t size;
            bool inlineRun;
        };
        // With a threshold of 100, BySize runs size 99 inline and size 100 on a worker, so only
        // sizes below the threshold stay inline. Background and Inline ignore the size, even at 0
        // and 1 << 30.
        for (const Case& c : {Case{JobPlace::BySize, 99, true}, Case{JobPlace::BySize, 100, false},
                              Case{JobPlace::Background, 0, false}, Case{JobPlace::Inline, 1 << 30, true}}) {
            BackgroundJob job(c.place, 100);
            QCOMPARE(job.RunsInline(c.size), c.inlineRun);
            std::thread::id ranOn;
            job.Start([&ranOn](JobContext&) { ranOn = std::this_thread::get_id(); }, c.size);
            job.Wait();
            QCOMPARE(ranOn == std::this_thread::get_id(), c.inlineRun);
        }
    }

    void inlineRunDeliversBeforeStartReturns() {
        BackgroundJob job(JobPlace::Inline);
        Log log;
        log.Attach(job);
        job.Start([](JobContext& context) {
            context.Progress(1, 2);
            context.Rows(std::vector<int>{1, 2});
            context.Progress(2, 2);
            context.Rows(std::vector<int>{3});
            context.Result(std::string("done"));
        });
        QVERIFY(!job.Running());
        // Only the latest progress, 2/2, reaches the handler, and it comes ahead of the rows; 1/2
        // is never delivered, while each Rows call arrives on its own, in order.
        QCOMPARE(log.events, (std::vector<std::string>{"progress 2/2", "rows 1 2", "rows 3", "result done", "ended"}));
    }

    void backgroundRunDeliversOnTheOwnersThreadInOrder() {
        BackgroundJob job(JobPlace::Background);
        Log log;
        log.Attach(job);
        job.Start([](JobContext& context) {
            // Fifty separate deliveries show that none is merged, dropped or reordered across the
            // thread hop.
            for (int i = 1; i <= 50; ++i) context.Rows(std::vector<int>{i});
            context.Progress(50, 50);
            context.Result(std::string("all"));
        });
        QVERIFY(job.Running());
        // QTRY_COMPARE spins the event loop, which is where the queued deliveries from the worker
        // run.
        QTRY_COMPARE(log.ends, 1);
        QVERIFY(!log.offThread);
        std::vector<std::string> rows;
        // Progress may fall anywhere among the rows, so only the rows lines are compared for
        // order.
        for (const std::string& e : log.events)
            if (e.starts_with("rows")) rows.push_back(e);
        std::vector<std::string> expected;
        for (int i = 1; i <= 50; ++i) expected.push_back("rows " + std::to_string(i));
        QCOMPARE(rows, expected);
        QCOMPARE(log.events.back(), std::string("ended"));
        QCOMPARE(log.events[log.events.size() - 2], std::string("result all"));
        QVERIFY(!log.end.stopped && !log.end.failed);
    }

    void startSupersedesTheRunBefore() {
        BackgroundJob job(JobPlace::Background);
        Log log;
        log.Attach(job);
        std::atomic<bool> firstStopped{false};
        job.Start([&firstStopped](JobContext& context) {
            WaitForStop(context);
            firstStopped = true;
            // Late hand-overs of a superseded run go nowhere.
            context.Rows(std::vector<int>{-1});
            context.Result(std::string("first"));
        });
        // The second Start stops the first run and takes its place; the first keeps running until
        // WaitForStop sees the request.
        job.Start([](JobContext& context) {
            context.Rows(std::vector<int>{2});
            context.Result(std::string("second"));
        });
        QTRY_COMPARE(log.ends, 1);
        QTRY_VERIFY(firstStopped.load());
        // Threads counts worker threads still alive; 0 means the superseded run has returned too.
        QTRY_COMPARE(job.Threads(), 0);
        // Gives any late queued delivery from the first run time to show up before the log is
        // compared.
        QTest::qWait(20);
        QCOMPARE(log.events, (std::vector<std::string>{"rows 2", "result second", "ended"}));
    }

    void stopEndsTheRunWithWhatItGave() {
        BackgroundJob job(JobPlace::Background);
        Log log;
        log.Attach(job);
        job.Start([](JobContext& context) {
            context.Rows(std::vector<int>{7});
            WaitForStop(context);
            context.Result(std::string("partial"));
        });
        // Waits for "rows 7" so that Stop comes after the first delivery.
        QTRY_COMPARE(log.events.size(), std::size_t{1});
        job.Stop();
        QTRY_COMPARE(log.ends, 1);
        // Unlike a superseded run, a stopped run still delivers what it hands over after the stop,
        // and then ends with stopped set.
        QCOMPARE(log.events, (std::vector<std::string>{"rows 7", "result partial", "ended"}));
        QVERIFY(log.end.stopped);
        QVERIFY(!log.end.failed);
    }

    void anExceptionBecomesAnError() {
        for (const JobPlace place : {JobPlace::Inline, JobPlace::Background}) {
            BackgroundJob job(place);
            Log log;
            log.Attach(job);
            job.Start([](JobContext& context) {
                context.Rows(std::vector<int>{1});
                context.Result(std::string("never"));
                throw std::runtime_error("no room");
            });
            QTRY_COMPARE(log.ends, 1);
            // Rows handed over before the throw are delivered, but the Result given just before it
            // is dropped in favour of the error, inline and on a worker alike.
            QCOMPARE(log.events, (std::vector<std::string>{"rows 1", "error no room", "ended"}));
            QVERIFY(log.end.failed);
            QVERIFY(!log.end.stopped);
        }
    }

    void waitDeliversNow() {
        BackgroundJob job(JobPlace::Background);
        Log log;
        log.Attach(job);
        job.Start([](JobContext& context) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            context.Result(std::string("waited"));
        });
        // Wait delivers the pending results on the calling thread, so the log is complete without
        // running the event loop.
        job.Wait();
        QVERIFY(!job.Running());
        QCOMPARE(log.events, (std::vector<std::string>{"result waited", "ended"}));
        QCoreApplication::processEvents();  // the queued delivery finds nothing more
        QCOMPARE(log.ends, 1);
    }

    void cancelDropsTheRun() {
        BackgroundJob job(JobPlace::Background);
        Log log;
        log.Attach(job);
        job.Start([](JobContext& context) {
            WaitForStop(context);
            context.Result(std::string("late"));
        });
        // Cancel differs from Stop: the run is dropped with no delivery at all, not even an end,
        // and Running is false at once.
        job.Cancel();
        QVERIFY(!job.Running());
        QTRY_COMPARE(job.Threads(), 0);
        QTest::qWait(20);
        QVERIFY(log.events.empty());
    }

    // The destructor stops and joins every run, superseded ones too, and the
    // owner's death ends every delivery: nothing reaches a handler after it.
    void nothingOutlivesTheOwner() {
        auto* owner = new QObject;
        // The owner is the job's parent, so deleting the owner deletes the job.
        auto* job = new BackgroundJob(JobPlace::Background, 0, owner);
        bool ownerGone = false;
        bool deliveredAfter = false;
        // Each flag turns true only if a delivery comes after the owner is deleted.
        job->OnRows<std::vector<int>>([&](std::vector<int>) { deliveredAfter = deliveredAfter || ownerGone; });
        job->OnEnded([&](JobEnd) { deliveredAfter = deliveredAfter || ownerGone; });
        std::atomic<int> returned{0};
        const auto work = [&returned](JobContext& context) {
            while (!context.Stopped()) {
                context.Rows(std::vector<int>{1});
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Past the stop, still handing over.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            context.Rows(std::vector<int>{2});
            context.Result(std::string("late"));
            ++returned;
        };
        job->Start(work);
        job->Start(work);  // the first is superseded, still running
        QTest::qWait(10);
        delete owner;
        ownerGone = true;
        // Read right after the delete: both runs have returned, so the destructor waited for the
        // superseded one as well.
        QCOMPARE(returned.load(), 2);  // both joined
        QTest::qWait(20);
        // Lets any delivery that was already queued run; none may reach the handlers.
        QCoreApplication::processEvents();
        QVERIFY(!deliveredAfter);
    }
};

QTEST_GUILESS_MAIN(BackgroundJobTest)
#include "BackgroundJobTest.moc"
