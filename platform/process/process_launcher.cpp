#include "platform/process/process_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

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

bool DesktopProcessLauncher::openUrl(const QUrl& url)
{
    // xdg-open tells whether a program took the address only by its exit code: a quick failure
    // (no program for that kind of address) is a failure; still running after a moment, it is
    // running that program in the foreground. The process is left to end on its own.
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
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return true;
    }
    const bool bien = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    delete p;
    return bien;
}
