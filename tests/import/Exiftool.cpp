#include "tests/import/Exiftool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace pixtora::testing {

std::string RunExiftool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{PIXTORA_EXIFTOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("cannot make a pipe for exiftool");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);

    std::string printed;
    char chunk[4096];
    ssize_t count = 0;
    while (spawned == 0 && (count = ::read(output[0], chunk, sizeof chunk)) > 0) {
        printed.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    if (spawned != 0) throw std::runtime_error("cannot run " + command.front());
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("exiftool failed: " + printed);
    return printed;
}

std::string EveryTag(const std::string& path) { return RunExiftool({"-a", "-G1", "-s2", "-u", path}); }

}  // namespace pixtora::testing
