#include "platform/process/process_launcher.h"

#include <QDesktopServices>
#include <QProcess>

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
    return QDesktopServices::openUrl(url);
}
