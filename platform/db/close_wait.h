#pragma once
// How long openings wait for another program of ours to finish closing a file. A program that
// closes a database last removes its lock file, and holds the file's lock and its closing mark
// meanwhile: an opening that meets the mark waits for the removal instead of calling the file in
// use, however long a loaded machine keeps the closer from going on, but not for ever.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// The time that the openings given it may spend waiting, together, counted from the first wait of
// any of them, on any thread: once it is spent, a file still being closed fails at once as in use.
// An opening given none waits up to kLimit by itself.
class CloseWait {
public:
    static constexpr std::chrono::milliseconds kLimit{60000};

    // `onWait` is told, on the opening's thread, when an opening begins to wait for a file.
    explicit CloseWait(std::chrono::milliseconds limit = kLimit, std::function<void(const QString&)> onWait = {});
    CloseWait(const CloseWait&) = delete;
    CloseWait& operator=(const CloseWait&) = delete;

    // The files openings wait for now, in the order their waits began; any thread.
    QStringList waitingFor() const;

    // For the db layer's openings. begin(): a wait for `path` begins, listed until end(); false,
    // and nothing listed, when no time is left. timeLeft(): whether that wait may go on.
    bool begin(const QString& path);
    bool timeLeft() const;
    void end(const QString& path);

private:
    const std::chrono::milliseconds limit_;
    const std::function<void(const QString&)> onWait_;
    mutable std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    QStringList waiting_;
};
