#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "publish/PublishJob.h"

namespace pixtora::testing {

// Called with each log line as it reaches the dialog, on the worker thread, where a
// test plays the user or the server.
using LineHook = std::function<void(const std::string& line, PublishJob& job)>;

// What reached the dialog during one publish.
struct Report {
    std::vector<std::string> lines;
    std::vector<int> positions;
    std::vector<std::string> buttons;
    bool linkShown = false;
};

// A dialog that records every call of the worker; log lines and progress reach it
// only while the job's running flag is 1, as with the real one.
class RecordedWindow : public PublishWindow {
public:
    explicit RecordedWindow(PublishJob& job, LineHook hook = {}) : job_(job), hook_(std::move(hook)) {}

    void AppendLogLine(const std::string& text) override {
        report.lines.push_back(text);
        if (hook_) hook_(text, job_);
    }
    void SetProgress(int percent) override { report.positions.push_back(percent); }
    int Running() const override { return job_.context.running; }
    void SetButtonText(const std::string& text) override { report.buttons.push_back(text); }
    void ShowSiteLink() override { report.linkShown = true; }

    Report report;

private:
    PublishJob& job_;
    LineHook hook_;
};

// Runs one publish of the log with the settings to the end of its worker. A publish
// still running after `bound` fails the test, and its worker is then set free: each of
// the FIFOs gets a writer and the publish is stopped, so that a worker that hangs fails
// the test instead of blocking the test run.
Report PublishWithin(std::chrono::seconds bound, XmlEntryDatabase& database, Settings& settings, RetryPolicy retry,
                     const std::vector<std::filesystem::path>& fifos = {});

}  // namespace pixtora::testing
