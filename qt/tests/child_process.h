#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

/// Which of a child's standard channels the tests take; the others it shares with them.
struct ChildChannels {
    bool input = false;  // a pipe to its standard input, open until closeInput()
    bool output = false; // its standard output read here, not passed on
    bool errors = false; // its standard error read here, not passed on
};

/// A program the tests start, with posix_spawn. QProcess starts programs with
/// clone(CLONE_PIDFD) wherever the kernel offers it, and qemu-user, under which the suite
/// also runs for other architectures, refuses that call while passing on the kernel's
/// answer that it is there.
class ChildProcess {
public:
    /// Starts `program` with `arguments`, in this process's environment less the variables
    /// in `unset` and with those in `set` ("NAME=value").
    ChildProcess(const QString& program, const QStringList& arguments, ChildChannels channels = {},
                 const QStringList& unset = {}, const QStringList& set = {});
    /// Ends it, if it still runs, and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    /// The next line of its output, without its end; empty after `timeoutMs` or at its end.
    QByteArray readLine(int timeoutMs);
    void closeInput();
    /// Its exit status once it ended within `timeoutMs`; nothing if it did not, or was
    /// ended by a signal.
    std::optional<int> waitForExit(int timeoutMs);
    /// What it wrote on its standard error, once it has ended.
    QByteArray errors() const { return errorText; }

private:
    void readAvailable(int timeoutMs);

    pid_t pid = -1;
    int inputFd = -1, outputFd = -1, errorFd = -1;
    QByteArray outputText, errorText;
    std::optional<int> status;
};
