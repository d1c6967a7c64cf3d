#pragma once
// Starting programs and opening documents, folders, web pages and mailto links with the desktop's
// default program. Programs are always started with an argument list, never through a shell.
// Tests install RecordingProcessLauncher, which records instead of starting.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts a program and does not wait. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory = {}) = 0;

    // Starts a program and waits until it ends, or until timeoutMs passes (0 or less: no limit).
    // True when the wait ended with the program finished, false on a time-out or a failed start.
    virtual bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs) = 0;

    // Opens a file, folder, web address or mailto link with the desktop's default program.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The real launcher (QProcess and QDesktopServices).
class DesktopProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory = {}) override;
    bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool openUrl(const QUrl& url) override;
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
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return result;
    }
};
