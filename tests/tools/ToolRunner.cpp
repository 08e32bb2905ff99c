/*
 * Starts the program at GG_PACK_TOOL as a child process and hands back its exit status with the
 * text of both output streams. Each stream goes to a temporary file of its own that is read after
 * the child has ended, so no pipe can fill up and stall the child. The two files are unlinked
 * before the result is returned.
 */
#include "tests/tools/ToolRunner.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace content_test {

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ToolRun runPackTool(const std::vector<std::string>& arguments)
{
    char outPath[] = "/tmp/gg-pack-out-XXXXXX";
    char errPath[] = "/tmp/gg-pack-err-XXXXXX";
    int outFd = ::mkstemp(outPath);
    int errFd = ::mkstemp(errPath);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("mkstemp failed");

    std::vector<std::string> words {GG_PACK_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Two arguments make three words and four pointers: the tool's path comes first, and a null
    // pointer has to end the list. The pointers refer into words, which must stay unchanged until
    // the spawn.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, GG_PACK_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);

    ToolRun run;
    if (spawned == 0) {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return run;
}

} // namespace content_test
