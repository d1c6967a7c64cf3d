#include "platform/process/process_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>

bool processIsGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

DesktopProcessLauncher::~DesktopProcessLauncher()
{
    *alive_ = false;
}

bool DesktopProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                           const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool DesktopProcessLauncher::runAndWait(const QString& program, const QStringList& arguments,
                                        int timeoutMs)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted())
        return false;
    if (!p.waitForFinished(timeoutMs > 0 ? timeoutMs : -1)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return true;
}

bool DesktopProcessLauncher::openUrl(const QUrl& url, std::function<void()> givenUp)
{
    // xdg-open tells whether a program took the address only by its exit code: a quick failure
    // (no program for that kind of address) is a failure. Still running after a moment, it is
    // either running that program in the foreground or still trying one program after another
    // (which takes seconds on a desktop without one): it is left to end on its own, and a failure
    // then is passed on.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
    if (!p->waitForStarted()) {
        delete p;
        return false;
    }
    if (!p->waitForFinished(1500)) {
        QObject::connect(p, &QProcess::finished, p,
                         [p, alive = alive_, givenUp = std::move(givenUp)](int code, QProcess::ExitStatus status) {
                             p->deleteLater();
                             if (*alive && givenUp && (status != QProcess::NormalExit || code != 0))
                                 givenUp();
                         });
        return true;
    }
    const bool bien = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    delete p;
    return bien;
}
