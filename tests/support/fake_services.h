#pragma once
// Fakes of the core's services: a clock and a scheduler that only move when the test says so,
// and recorders for documents, questions, platform requests and the log.
#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "common/services.h"
#include "memory_settings.h"

namespace cx::test {

class FakeClock : public Clock {
public:
    std::int64_t now = 1'765'794'925'000;  // 2025-12-15T10:35:25Z
    int offsetMinutes = -180;              // Chile, summer time
    std::int64_t nowMs() const override { return now; }
    // The same offset is returned for every instant, whatever time is passed.
    int utcOffsetMinutes(std::int64_t) const override { return offsetMinutes; }
};

// Deferred work runs only when advance() moves the fake time past it.
class FakeScheduler : public Scheduler {
public:
    explicit FakeScheduler(FakeClock& clock) : m_clock(clock) {}
    TimerId schedule(int delayMs, std::function<void()> fn) override
    {
        // Ids start at 1 and only grow, so no id is ever reused, and cancelling an old id cannot
        // remove a newer job.
        const TimerId id = m_next++;
        // The due time is relative to the fake now; even a zero delay waits for the next advance,
        // and advance(0) does run it.
        m_jobs[id] = {m_clock.now + delayMs, std::move(fn)};
        return id;
    }
    void cancel(TimerId id) override { m_jobs.erase(id); }
    // Moves the clock forward by ms, running every job that falls due, in time order.
    void advance(std::int64_t ms)
    {
        const std::int64_t until = m_clock.now + ms;
        for (;;) {
            // The jobs are rescanned after each run, so work that a job schedules inside the
            // window also runs in this same call.
            auto due = std::min_element(m_jobs.begin(), m_jobs.end(), [](const auto& a, const auto& b) {
                // Equal due times run in scheduling order, lower id first.
                return a.second.at < b.second.at || (a.second.at == b.second.at && a.first < b.first);
            });
            if (due == m_jobs.end() || due->second.at > until)
                break;
            // The clock shows the job's own time while it runs, so work it schedules is timed from
            // there: a job due at 100 that schedules 50 ms is due at 150.
            m_clock.now = due->second.at;
            // The job is moved out and erased before the call, so it may cancel or schedule work
            // without touching its own entry.
            auto fn = std::move(due->second.fn);
            m_jobs.erase(due);
            fn();
        }
        // Time ends exactly at the requested point, even when the last job fell earlier or none
        // ran.
        m_clock.now = until;
    }
    std::size_t pending() const { return m_jobs.size(); }

private:
    struct Job {
        std::int64_t at;
        std::function<void()> fn;
    };
    FakeClock& m_clock;
    // The map is keyed by id; the order of due times comes from the scan in advance, not from the
    // map.
    std::map<TimerId, Job> m_jobs;
    TimerId m_next = 1;
};

class RecordingLogger : public Logger {
public:
    std::vector<std::string> lines;
    void log(const std::string& message) override { lines.push_back(message); }
};

class FakeDocuments : public DocumentSink {
public:
    struct Offer {
        std::string name;
        std::string bytes;
    };
    std::vector<Offer> offers;
    // Every offer is answered with this same result.
    DocumentResult answer{DocumentOutcome::Saved, "/tmp/x.json", ""};
    void offerDocument(
        const std::string& fileName, const std::string& bytes, std::function<void(const DocumentResult&)> done) override
    {
        // The callback runs before offerDocument returns.
        offers.push_back({fileName, bytes});
        done(answer);
    }
};

class FakePrompt : public UserPrompt {
public:
    std::vector<std::string> questions;
    std::vector<std::string> opened;
    // Every confirm gets this answer immediately.
    bool answer = true;
    bool openWorks = true;
    std::vector<std::string> copied;
    bool copyWorks = true;
    void confirm(const std::string& question, std::function<void(bool)> a) override
    {
        questions.push_back(question);
        a(answer);
    }
    bool openAddress(const std::string& address) override
    {
        // The address is recorded even when openWorks is false, so a failed attempt still shows
        // up.
        opened.push_back(address);
        return openWorks;
    }
    bool copyText(const std::string& text) override
    {
        // A failed copy records nothing.
        if (!copyWorks)
            return false;
        copied.push_back(text);
        return true;
    }
};

// Answers platform requests from a table; unknown paths fail as if offline.
class FakePlatform : public PlatformApi {
public:
    struct Call {
        std::string method, path;
        Json body;
        bool carriesSecret;
    };
    std::vector<Call> calls;
    std::map<std::string, Result<Json>> answers;
    void get(const std::string& path, Callback done) override
    {
        // GET calls are recorded with a null body and no secret.
        calls.push_back({"GET", path, nullptr, false});
        done(lookup(path));
    }
    void post(const std::string& path, const Json& body, bool carriesSecret, Callback done) override
    {
        calls.push_back({"POST", path, body, carriesSecret});
        done(lookup(path));
    }

private:
    Result<Json> lookup(const std::string& path) const
    {
        auto it = answers.find(path);
        // Matching uses the exact path string; any path not in answers fails with
        // PLATFORM_OFFLINE.
        return it == answers.end() ? Result<Json>::failure(PLATFORM_OFFLINE) : it->second;
    }
};

class FakeSecrets : public SecretStore {
public:
    std::optional<std::string> key;
    // With key unset, the callback gets nullopt.
    void readPublishKey(std::function<void(std::optional<std::string>)> done) override { done(key); }
};

// All fakes wired together.
struct FakeServices {
    MemorySettings settings;
    FakeClock clock;
    // It is declared after clock, and members are built in declaration order, so the reference it
    // stores is to a constructed clock.
    FakeScheduler scheduler{clock};
    RecordingLogger logger;
    FakePlatform platform;
    FakeSecrets secrets;
    FakeDocuments documents;
    FakePrompt prompt;

    Services services()
    {
        // Every pointer aims into this object, so it must outlive the services and must not be
        // copied or moved while they are in use.
        Services s;
        s.settings = &settings;
        s.clock = &clock;
        s.scheduler = &scheduler;
        s.logger = &logger;
        s.platform = &platform;
        s.secrets = &secrets;
        s.documents = &documents;
        s.prompt = &prompt;
        return s;
    }
};

}  // namespace cx::test
