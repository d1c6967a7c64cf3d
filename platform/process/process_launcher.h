#pragma once
// Starting programs and opening documents, folders, web pages and mailto links with the desktop's
// default program. Programs are always started with an argument list, never through a shell.
// Tests install RecordingProcessLauncher, which records instead of starting.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

// True when no process of that id runs on this machine (an id of 0 or less is never running).
bool processIsGone(qint64 pid);

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts a program and does not wait. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory = {}) = 0;

    // Starts a program and waits until it ends, or until timeoutMs passes (0 or less: no limit).
    // True when the wait ended with the program finished, false on a time-out or a failed start.
    virtual bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs) = 0;

    // Opens a file, folder, web address or mailto link with the desktop's default program. True
    // when the desktop took it, or was still looking for a program when the call returned; then
    // `givenUp`, when set, runs later from the event loop if the desktop ends up opening nothing.
    virtual bool openUrl(const QUrl& url, std::function<void()> givenUp) = 0;
    bool openUrl(const QUrl& url) { return openUrl(url, {}); }
};

// The real launcher (QProcess and QDesktopServices).
class DesktopProcessLauncher : public ProcessLauncher {
public:
    ~DesktopProcessLauncher() override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory = {}) override;
    bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs) override;
    using ProcessLauncher::openUrl;
    bool openUrl(const QUrl& url, std::function<void()> givenUp) override;

private:
    // A late answer of the desktop is passed on only while the launcher exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Records every request; answers with `result`.
class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        bool waited = false;
    };
    std::vector<Start> starts;
    std::vector<QUrl> opened;
    bool result = true;

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory = {}) override
    {
        starts.push_back({program, arguments, workingDirectory, false});
        return result;
    }
    bool runAndWait(const QString& program, const QStringList& arguments, int) override
    {
        starts.push_back({program, arguments, {}, true});
        return result;
    }
    using ProcessLauncher::openUrl;
    bool openUrl(const QUrl& url, std::function<void()>) override
    {
        opened.push_back(url);
        return result;
    }
};
