#pragma once
// Fixtures shared by every test: fresh settings, system and temp folders for each case, and an
// AppState whose services record instead of touching the desktop.

#include "foundation/app_state.h"
#include "tests/support/recording_print_service.h"
#include "tests/support/scripted_prompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Points FENDRAL_WINDOWS_DIR, FENDRAL_SYSTEM_DIR and FENDRAL_TEMP_DIR at fresh folders for as long
// as it lives, and restores the previous values after.
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    QString root() const;        // a scratch folder for the test's own files, ends in "/"
    QString windowsDir() const;  // ends in "/"
    QString systemDir() const;
    QString tempDir() const;

private:
    QTemporaryDir dir_;
    QByteArray saved_[3];
    bool had_[3] = {false, false, false};
};

// An AppState on fresh folders with a scripted prompter, recording launcher, mail and print
// service, and a clock fixed at 2023-06-15 10:00 unless set otherwise.
struct TestApp {
    TempFolders folders;
    std::unique_ptr<AppState> app;
    ScriptedPrompter* prompter = nullptr;
    RecordingProcessLauncher* launcher = nullptr;
    RecordingMailTransport* mail = nullptr;
    FixedClock* clock = nullptr;
    RecordingPrintService* impresion = nullptr;

    TestApp();
    AppState& state() { return *app; }
};

// Base fixture: each test gets a TestApp and fails when scripted answers were left unused.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { t = std::make_unique<TestApp>(); }
    void TearDown() override
    {
        // A test that hands the program a prompter of its own clears t->prompter: the scripted one is gone.
        if (t && t->prompter && !t->prompter->allAnswered())
            ADD_FAILURE() << "Some scripted answers were never asked for";
        t.reset();
    }
    AppState& app() { return t->state(); }
    ScriptedPrompter& prompter() { return *t->prompter; }
    std::unique_ptr<TestApp> t;
};

// The source tree (for data files the tests read).
QString SourceDir();
