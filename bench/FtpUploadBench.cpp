// A first upload into new folders: the same 200 small files in 109 new day folders sent
// by our uploader and by lftp's "mirror -R" to a loopback FTP server that answers each
// command 10 ms late, as a nearby host would. Both upload into the same fresh folder on
// one control connection; the server's log gives the commands each sent.
//
// Goals: no more commands than lftp, and at most 1.0 x its time.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchmarkMain.h"
#include "publish/FtpUploader.h"
#include "store/DateTime.h"
#include "tests/support/FtpServer.h"

namespace pixtora::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLftp = "/usr/bin/lftp";
constexpr int kFiles = 200;
constexpr int kDays = 109;
constexpr int kDaysApart = 3;
constexpr std::chrono::milliseconds kAnswerDelay{10};
// The folder on the server both sides upload into, made afresh before each run.
constexpr const char* kSiteFolder = "site";

// The entry images of a log: kFiles small files in kDays day folders ("2006/01/04/"),
// two on most days, named as an import names them. Returns the folder holding them.
std::string WriteImages(const testing::TempDir& scratch) {
    const fs::path root = scratch.path() / "images";
    const CTime first = ParseDateTime("2006-01-01 10:00:00");
    for (int file = 0; file < kFiles; ++file) {
        const int day = file < 2 * (kFiles - kDays) ? file / 2 : file - (kFiles - kDays);
        const CTime taken = first + (day * kDaysApart * 24 * 60 + (file % 2) * 7) * 60;
        const fs::path path = root / FormatTime(taken, "%Y/%m/%d/%H%M%S_p.jpg");
        fs::create_directories(path.parent_path());
        testing::WriteFile(path, std::string(2000 + file, static_cast<char>('a' + file % 26)));
    }
    return root.string();
}

// The files below the folder as remote paths relative to it, in name order, which is
// the order of their dates.
std::vector<std::string> RemotePathsBelow(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) paths.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Arguments: the local folder, the server's port, user, password and the server
// directory. Uploads every file below the folder on one connection, as a publish does.
void UploadTask(const std::vector<std::string>& arguments) {
    const std::string& local = arguments.at(0);
    Settings settings;
    settings.FtpName = "127.0.0.1";
    settings.FtpPort = std::stoi(arguments.at(1));
    settings.FtpUser = arguments.at(2);
    settings.FtpPassword = arguments.at(3);
    settings.FtpDir = arguments.at(4);
    FtpUploader uploader(&settings);
    if (!uploader.Connect()) throw std::runtime_error("cannot connect: " + uploader.FailureReason());
    for (const std::string& path : RemotePathsBelow(local)) {
        UploadItem item;
        item.remotePath = path;
        item.localPath = local + "/" + path;
        if (!uploader.PutFile(item)) throw std::runtime_error("cannot store " + path + ": " + uploader.FailureReason());
    }
}

// What the server saw of a side's last run: the commands it received and the files the
// site folder then held.
struct Upload {
    std::vector<std::string> commands;
    std::vector<std::string> files;
};

// A side that uploads into a fresh site folder on the server; the folder's removal and
// what the server saw are not timed.
Side UploadSide(std::string label, Command command, testing::FtpServer& server, Upload& upload) {
    return Side{std::move(label), [command = std::move(command), &server, &upload] {
                    const fs::path site = server.root() / kSiteFolder;
                    fs::remove_all(site);
                    const std::size_t before = server.Commands().size();
                    const Sample sample = TimeCommand(command);
                    const std::vector<std::string> all = server.Commands();
                    upload.commands.assign(all.begin() + static_cast<long>(before), all.end());
                    upload.files = RemotePathsBelow(site.string());
                    return sample;
                }};
}

// "MKD 121, STOR 200, ...": how many commands of each verb, most frequent first.
std::string CountsByVerb(const std::vector<std::string>& commands) {
    std::map<std::string, int> counts;
    for (const std::string& command : commands) ++counts[command.substr(0, command.find(' '))];
    std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [verb, count] : sorted) text += (text.empty() ? "" : ", ") + verb + " " + std::to_string(count);
    return text;
}

void Run(Report& report, const testing::TempDir& scratch) {
    if (!fs::exists(kLftp)) throw std::runtime_error(std::string(kLftp) + " is missing (scripts/setup-deps)");
    const std::string images = WriteImages(scratch);
    testing::FtpServer server;
    server.DelayAnswers(kAnswerDelay);
    const std::string port = std::to_string(server.port());

    Upload ours;
    Upload theirs;
    const Command upload =
        TaskCommand("upload", {images, port, server.user(), server.password(), std::string("/") + kSiteFolder + "/"});
    // lftp at its best here: no TLS to try on loopback, no permissions to set.
    const Command mirror{{kLftp, "-u", server.user() + "," + server.password(), "-p", port, "-e",
                          "set ftp:ssl-allow no; mirror -R --no-perms " + images + " /" + kSiteFolder + "; quit",
                          "127.0.0.1"},
                         {}};
    const Comparison comparison =
        Compare(UploadSide("ours", upload, server, ours), UploadSide("lftp mirror -R", mirror, server, theirs));
    if (ours.files != theirs.files || ours.files != RemotePathsBelow(images)) {
        throw std::runtime_error("the two sides did not leave the same files on the server");
    }

    const std::string work = std::to_string(kFiles) + " files in " + std::to_string(kDays) + " new day folders";
    report.Note("commands of ours: " + CountsByVerb(ours.commands));
    report.Note("commands of lftp: " + CountsByVerb(theirs.commands));
    report.Ratio("FTP commands, " + work, static_cast<double>(ours.commands.size()),
                 static_cast<double>(theirs.commands.size()), 1.0, comparison.measured.loadAverage);
    report.Ratio("upload, " + work + ", 10 ms a command", comparison, Figure::Wall, 1.0);
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"ftp_upload_bench", {{"upload", UploadTask}}, Run});
}
