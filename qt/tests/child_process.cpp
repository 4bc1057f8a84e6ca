/*
 * Starts a program with its chosen standard channels on pipes, then collects what it writes until
 * it ends. Reading and waiting share one step, readAvailable(), which both call in 10 ms slices,
 * so text that arrives during a wait for the exit is kept for later. A descriptor of -1 means a
 * channel that was not taken or has ended. The exit status is stored once the child is reaped, and
 * later calls answer from it.
 */
#include "child_process.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace {

// Takes the descriptor by reference and leaves -1, so a second close does nothing. Closing the old
// number again could hit an unrelated file that has since been given it.
void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// What exec wants: a pointer to each text, then a null one. The texts must outlive it.
std::vector<char*> nullTerminated(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    // By reference, since the pointers must lead into the caller's texts and not into copies that
    // end with each turn.
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           ChildChannels channels, const QStringList& unset,
                           const QStringList& set) {
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const auto& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    auto argv = nullTerminated(texts);

    std::vector<QByteArray> variables;
    for (auto** variable = environ; *variable; ++variable) {
        QByteArray entry(*variable);
        auto name = QString::fromLocal8Bit(entry.left(entry.indexOf('=')));
        // A variable in `set` drops the inherited one, so that the child does not get two entries
        // of one name: "QT_QPA_PLATFORM=xcb" removes the present QT_QPA_PLATFORM.
        bool replaced = std::any_of(set.begin(), set.end(),
                                    [&](const QString& s) { return s.section('=', 0, 0) == name; });
        if (!unset.contains(name) && !replaced)
            variables.push_back(entry);
    }
    for (const auto& variable : set)
        variables.push_back(variable.toLocal8Bit());
    auto envp = nullTerminated(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> theirs;
    // Each pipe: [0] read end, [1] write end; the child gets one end as fd `target`.
    auto connect = [&](bool wanted, int target, bool childReads, int& ours) {
        int ends[2];
        // O_CLOEXEC keeps the pipe's own descriptors out of the child; the copies that dup2 makes
        // stay open there. Without it the child would hold a write end of its own input and never
        // see that input end.
        if (!wanted || pipe2(ends, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_adddup2(&actions, ends[childReads ? 0 : 1], target);
        ours = ends[childReads ? 1 : 0];
        theirs.push_back(ends[childReads ? 0 : 1]);
    };
    connect(channels.input, STDIN_FILENO, true, inputFd);
    connect(channels.output, STDOUT_FILENO, false, outputFd);
    connect(channels.errors, STDERR_FILENO, false, errorFd);
    // posix_spawn takes the path as it is, without searching PATH, and returns an error number.
    // The pid is reset then, as started() goes by it.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Closed after the spawn, which still needs them. While this process held a write end, reading
    // the child's output would never come to an end.
    for (int fd : theirs)
        close(fd);
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (started() && !status && !waitForExit(0)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    closeFd(outputFd);
    closeFd(errorFd);
}

void ChildProcess::closeInput() {
    closeFd(inputFd);
}

void ChildProcess::readAvailable(int timeoutMs) {
    std::vector<pollfd> watched;
    for (int fd : {outputFd, errorFd})
        if (fd >= 0)
            watched.push_back({fd, POLLIN, 0});
    // With no pipe left to watch it still uses up the time, so that waitForExit()'s loop does not
    // spin.
    if (watched.empty()) {
        usleep(unsigned(timeoutMs) * 1000);
        return;
    }
    if (poll(watched.data(), watched.size(), timeoutMs) <= 0)
        return;
    for (const auto& entry : watched) {
        // A hang-up without data counts too: read() then gives 0, and the pipe is closed below.
        if (!entry.revents)
            continue;
        char buffer[4096];
        auto got = read(entry.fd, buffer, sizeof buffer);
        auto& fd = entry.fd == outputFd ? outputFd : errorFd;
        if (got <= 0)
            closeFd(fd);
        else
            (entry.fd == outputFd ? outputText : errorText).append(buffer, got);
    }
}

QByteArray ChildProcess::readLine(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!outputText.contains('\n') && outputFd >= 0 && clock.elapsed() < timeoutMs)
        readAvailable(10);
    auto end = outputText.indexOf('\n');
    auto line = end < 0 ? QByteArray() : outputText.left(end);
    // With "a\nb" the line is "a" and "b" stays for the next call. Without a newline `end` is -1,
    // so nothing is removed and a half-written line is kept.
    outputText.remove(0, end + 1);
    return line;
}

std::optional<int> ChildProcess::waitForExit(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (started() && !status) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            // -1 stands for an end by a signal, which the last check turns into "nothing". Storing
            // it also keeps later calls from waiting again for a child already reaped.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        if (clock.elapsed() >= timeoutMs)
            return std::nullopt;
        // Reading while waiting lets a child go on that would otherwise block on a full pipe.
        readAvailable(10);
    }
    // What is left in the pipes, unless a program it started keeps them open.
    clock.restart();
    while ((errorFd >= 0 || outputFd >= 0) && clock.elapsed() < 1000)
        readAvailable(10);
    if (!status || *status < 0)
        return std::nullopt;
    return status;
}
