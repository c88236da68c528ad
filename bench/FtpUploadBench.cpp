// A first upload into new folders: the same 200 small files in 109 new day folders sent
// by our uploader and by lftp's "mirror -R" to a loopback FTP server that answers each
// command 10 ms late, as a nearby host would. Both upload into the same fresh folder on
// one control connection; the server's log gives the commands each sent. Once in active
// mode, lftp set to it too; once in passive mode, against a server that refuses active
// mode, as one behind a firewall may: our uploader changes to passive mode at the first
// file, as it would for a user, and lftp is set to passive mode (its default).
//
// Goals, in each mode: no more commands than lftp, and at most 1.0 x its time.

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
constexpr int kDaysApart = 3;
constexpr std::chrono::milliseconds kAnswerDelay{10};
// The folder on the server both sides upload into, made afresh before each run.
constexpr const char* kSiteFolder = "site";

// How many files are sent, in how many day folders: at most two files a day.
struct Images {
    int files;
    int days;
};

// The images of the goals, or a few in a quick run.
Images ImagesOfThisRun() { return QuickRun() ? Images{10, 6} : Images{200, 109}; }

// The entry images of a log: small files in day folders ("2006/01/04/"), two on most
// days, named as an import names them. Returns the folder holding them.
std::string WriteImages(const testing::TempDir& scratch, const Images& images) {
    const fs::path root = scratch.path() / "images";
    const CTime first = ParseDateTime("2006-01-01 10:00:00");
    const int pairs = images.files - images.days;
    for (int file = 0; file < images.files; ++file) {
        const int day = file < 2 * pairs ? file / 2 : file - pairs;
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
        item.localFolder = local + "/";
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

// The data connections of a comparison: the server's answer to active mode, and lftp's
// setting.
struct Mode {
    // Names the mode in the rows.
    std::string name;
    bool serverRefusesActiveMode;
    const char* lftpPassiveMode;
};

// Whether every file of the upload went over a data connection of the mode: as many
// passive-mode commands as files in passive mode (ours asks for active mode once before
// it changes), none in active mode.
bool SentInMode(const Upload& upload, const Mode& mode) {
    const std::size_t files = testing::CommandsOf(upload.commands, {"STOR"}).size();
    const std::size_t passive = testing::CommandsOf(upload.commands, {"EPSV", "PASV"}).size();
    return mode.serverRefusesActiveMode ? passive >= files : passive == 0;
}

void CompareInMode(Report& report, const std::string& images, const Mode& mode) {
    testing::FtpServer server;
    server.DelayAnswers(kAnswerDelay);
    if (mode.serverRefusesActiveMode) server.RefuseActiveMode(testing::FtpServer::ActiveAnswer::Refuse);
    const std::string port = std::to_string(server.port());

    Upload ours;
    Upload theirs;
    const Command upload =
        TaskCommand("upload", {images, port, server.user(), server.password(), std::string("/") + kSiteFolder + "/"});
    // lftp at its best here: no TLS to try on loopback, no permissions to set.
    const Command mirror{{kLftp, "-u", server.user() + "," + server.password(), "-p", port, "-e",
                          std::string("set ftp:ssl-allow no; set ftp:passive-mode ") + mode.lftpPassiveMode +
                              "; mirror -R --no-perms " + images + " /" + kSiteFolder + "; quit",
                          "127.0.0.1"},
                         {}};
    const Comparison comparison =
        Compare(UploadSide("ours", upload, server, ours), UploadSide("lftp mirror -R", mirror, server, theirs));
    if (ours.files != theirs.files || ours.files != RemotePathsBelow(images)) {
        throw std::runtime_error("the two sides did not leave the same files on the server in " + mode.name);
    }
    if (!SentInMode(ours, mode) || !SentInMode(theirs, mode)) {
        throw std::runtime_error("a side did not upload in " + mode.name);
    }

    report.Note("commands of ours, " + mode.name + ": " + CountsByVerb(ours.commands));
    report.Note("commands of lftp, " + mode.name + ": " + CountsByVerb(theirs.commands));
    report.Ratio("FTP commands, " + mode.name, static_cast<double>(ours.commands.size()),
                 static_cast<double>(theirs.commands.size()), 1.0, comparison.measured.loadAverage);
    report.Ratio("upload, " + mode.name, comparison, Figure::Wall, 1.0);
}

void Run(Report& report, const testing::TempDir& scratch) {
    if (!fs::exists(kLftp)) throw std::runtime_error(std::string(kLftp) + " is missing (scripts/setup-deps)");
    const Images sent = ImagesOfThisRun();
    const std::string images = WriteImages(scratch, sent);
    report.Note("the upload: " + std::to_string(sent.files) + " files in " + std::to_string(sent.days) +
                " new day folders, the server answering each command " + std::to_string(kAnswerDelay.count()) +
                " ms late");
    CompareInMode(report, images, Mode{"active mode", false, "off"});
    CompareInMode(report, images, Mode{"passive mode", true, "on"});
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"ftp_upload_bench", {{"upload", UploadTask}}, Run});
}
