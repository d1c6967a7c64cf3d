/*
 * Keeps one shared deadline and the list of files being waited for, both under one mutex, so any
 * thread may call.
 */
#include "platform/db/close_wait.h"

CloseWait::CloseWait(std::chrono::milliseconds limit, std::function<void(const QString&)> onWait)
    : limit_(limit), onWait_(std::move(onWait))
{
}

QStringList CloseWait::waitingFor() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool CloseWait::begin(const QString& path)
{
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        // The first begin() fixes the deadline and it never moves, so later waits share what is
        // left.
        if (!deadline_)
            deadline_ = now + limit_;
        if (now >= *deadline_)
            return false;
        waiting_ << path;
    }
    // Runs outside the lock, so onWait may call waitingFor().
    if (onWait_)
        onWait_(path);
    return true;
}

bool CloseWait::timeLeft() const
{
    std::lock_guard lock(mutex_);
    return deadline_ && std::chrono::steady_clock::now() < *deadline_;
}

void CloseWait::end(const QString& path)
{
    std::lock_guard lock(mutex_);
    waiting_.removeOne(path);
}
