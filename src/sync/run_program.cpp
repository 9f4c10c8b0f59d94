/*
 * Starts a child process with posix_spawnp, gathers its output through one pipe and waits for it
 * to end. The order matters: the parent closes its own write end before reading, reads to the end,
 * and only then reaps the child.
 */
#include "sync/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

extern char** environ;

int RunProgram(const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment, std::string* output) {
    output->clear();
    if (arguments.empty()) return -1;
    int pipeFds[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; the copies adddup2 makes as 1 and 2
    // stay open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *output = "cannot make a pipe";
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : extraEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            size_t equals = extra.find('=');
            // The comparison includes the equals sign: "HOME=/x" compares five characters, so it
            // replaces HOME but not HOMEPAGE. Every extra entry must therefore contain one.
            replaced = replaced || std::strncmp(*entry, extra.c_str(), equals + 1) == 0;
        }
        if (!replaced) envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this end stays open, read would never report the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        *output = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Past 1048576 bytes the output is dropped but still read, so the child cannot block on a
        // full pipe.
        if (output->size() < (1 << 20)) output->append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
