#include "import/PhotoImagesApart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "import/ImageLibrary.h"
#include "import/PhotoImagesWire.h"
#include "platform/BufferedFile.h"

namespace pixtora {
namespace {

// The exit status of a copy that the image library gave up in, with a fatal error.
constexpr int kLibraryGaveUp = 3;

// Lets this process take at most bytes of address space more than it holds now.
void LimitAddressSpace(std::uint64_t bytes) {
    if (!kBoundsMemoryOfPhotoImages) return;
    // The first number of statm is the address space in pages.
    char statm[64] = {};
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    const ssize_t read = ::read(file, statm, sizeof statm - 1);
    ::close(file);
    if (read <= 0) return;
    const std::uint64_t held = std::strtoull(statm, nullptr, 10) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, held + bytes);
    ::setrlimit(RLIMIT_AS, &limit);
}

// Ends the copy at once when the image library gives up: its own ending would run what
// the program set up to happen at its end, which belongs to the program, not the copy.
void EndCopy(MagickCore::ExceptionType, const char* reason, const char* description) {
    std::fprintf(stderr, "The image library gave up: %s %s\n", reason != nullptr ? reason : "",
                 description != nullptr ? description : "");
    ::_exit(kLibraryGaveUp);
}

// Makes the images in the copy and hands them over through answer; never returns.
[[noreturn]] void MakeImagesInCopy(int answer, const std::string& path, const std::string& fileTitle,
                                   const Settings& settings, std::uint64_t memoryBytes) {
    MagickCore::SetFatalErrorHandler(EndCopy);
    LimitAddressSpace(memoryBytes);
    const std::string images = SerializePhotoImages(MakePhotoImages(path, fileTitle, settings));
    ::_exit(WriteAll(answer, images) ? 0 : 1);
}

// How the reading of what the copy hands over ended.
enum class Answer { Whole, OutOfTime, Unreadable };

// Reads what the copy hands over until it closes its end, the time is up, or the pipe
// cannot be read.
Answer ReadAnswer(int answer, std::chrono::steady_clock::time_point deadline, std::string& received) {
    char buffer[1 << 16];
    while (true) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return Answer::OutOfTime;
        pollfd ready{answer, POLLIN, 0};
        const int count = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT32_MAX)));
        if (count < 0 && errno != EINTR) return Answer::Unreadable;
        if (count <= 0) continue;
        const ssize_t read = ::read(answer, buffer, sizeof buffer);
        if (read == 0) return Answer::Whole;
        if (read < 0 && errno != EINTR) return Answer::Unreadable;
        if (read > 0) received.append(buffer, static_cast<std::size_t>(read));
    }
}

PhotoImages Interrupted(std::string how) {
    PhotoImages images;
    images.outcome = PhotoImages::Outcome::Interrupted;
    images.detail = std::move(how);
    return images;
}

}  // namespace

PhotoImages MakePhotoImagesApart(const std::string& path, const std::string& fileTitle, const Settings& settings,
                                 const ApartBounds& bounds) {
    // Started here, so that each copy starts with the library ready.
    InitializeImageLibrary();
    int answer[2];
    if (::pipe2(answer, O_CLOEXEC) != 0) return Interrupted("the image library could not be started");
    const auto deadline = std::chrono::steady_clock::now() + bounds.time;
    const pid_t copy = ::fork();
    if (copy == 0) {
        ::close(answer[0]);
        MakeImagesInCopy(answer[1], path, fileTitle, settings, bounds.memoryBytes);
    }
    ::close(answer[1]);
    if (copy < 0) {
        ::close(answer[0]);
        return Interrupted("the image library could not be started");
    }
    std::string received;
    const Answer answered = ReadAnswer(answer[0], deadline, received);
    ::close(answer[0]);
    // A copy that is still running is of no more use.
    if (answered != Answer::Whole) ::kill(copy, SIGKILL);
    int status = 0;
    while (::waitpid(copy, &status, 0) < 0 && errno == EINTR) {
    }

    if (answered == Answer::OutOfTime) {
        const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(bounds.time).count();
        char text[100];
        std::snprintf(text, sizeof text, "the image library took more than %g seconds over it", seconds);
        return Interrupted(text);
    }
    const std::string noImages = "the image library ended without its images";
    if (answered == Answer::Unreadable) return Interrupted(noImages);
    if (WIFSIGNALED(status)) {
        return Interrupted("it stopped the image library (signal " + std::to_string(WTERMSIG(status)) + ", " +
                           ::strsignal(WTERMSIG(status)) + ")");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return Interrupted("it stopped the image library (status " + std::to_string(WEXITSTATUS(status)) + ")");
    }
    std::optional<PhotoImages> images = ParsePhotoImages(received);
    if (!images) return Interrupted(noImages);
    return std::move(*images);
}

}  // namespace pixtora
