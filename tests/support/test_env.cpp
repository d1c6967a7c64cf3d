/*
 * TempFolders makes a temporary tree with windows, system, temp and work folders and points the
 * three environment variables at the first three. When it is destroyed it puts back whatever
 * values were there before. TestApp builds an AppState on top with recording services and keeps
 * plain pointers to each of them.
 */
#include "tests/support/test_env.h"

#include <QDir>
#include <cstdlib>

namespace {
// Same order as `subs` in the constructor, so index i pairs each variable with its folder.
const char* const kVars[3] = {"FENDRAL_WINDOWS_DIR", "FENDRAL_SYSTEM_DIR", "FENDRAL_TEMP_DIR"};
}

TempFolders::TempFolders()
{
    const QString subs[3] = {QStringLiteral("windows"), QStringLiteral("system"),
                             QStringLiteral("temp")};
    for (int i = 0; i < 3; ++i) {
        had_[i] = qEnvironmentVariableIsSet(kVars[i]);
        if (had_[i])
            saved_[i] = qgetenv(kVars[i]);
        QString path = dir_.path() + QLatin1Char('/') + subs[i];
        QDir().mkpath(path);
        // Only the temp folder is narrowed to the owner's read, write and search rights.
        if (i == 2)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
        // The values end in "/" so callers can append file names directly.
        qputenv(kVars[i], (path + QLatin1Char('/')).toUtf8());
    }
    QDir().mkpath(dir_.path() + QStringLiteral("/work"));
}

TempFolders::~TempFolders()
{
    for (int i = 0; i < 3; ++i) {
        // A variable that was unset before goes back to unset, not to empty. dir_ and its folders
        // are removed after this body, once the variables no longer point at them.
        if (had_[i])
            qputenv(kVars[i], saved_[i]);
        else
            qunsetenv(kVars[i]);
    }
}

QString TempFolders::root() const { return dir_.path() + QStringLiteral("/work/"); }
QString TempFolders::windowsDir() const { return dir_.path() + QStringLiteral("/windows/"); }
QString TempFolders::systemDir() const { return dir_.path() + QStringLiteral("/system/"); }
QString TempFolders::tempDir() const { return dir_.path() + QStringLiteral("/temp/"); }

TestApp::TestApp()
{
    app = std::make_unique<AppState>();
    auto p = std::make_unique<ScriptedPrompter>();
    auto l = std::make_unique<RecordingProcessLauncher>();
    auto m = std::make_unique<RecordingMailTransport>();
    auto c = std::make_unique<FixedClock>(QDateTime(QDate(2023, 6, 15), QTime(10, 0)));
    // These pointers are taken before ownership moves into AppState, and they stay valid as long
    // as `app` lives.
    prompter = p.get();
    launcher = l.get();
    mail = m.get();
    clock = c.get();
    app->setPrompter(std::move(p));
    app->setLauncher(std::move(l));
    app->setMail(std::move(m));
    app->setClock(std::move(c));
    auto i = std::make_unique<RecordingPrintService>();
    impresion = i.get();
    app->setImpresion(std::move(i));
}

QString SourceDir()
{
    QByteArray s = qgetenv("FENDRAL_SOURCE_DIR");
    // When FENDRAL_SOURCE_DIR is unset or empty, the working directory is used instead; either
    // result ends in "/".
    return s.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : QString::fromUtf8(s) + QLatin1Char('/');
}
