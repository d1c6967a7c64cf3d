#pragma once
// Starts work on a thread of its own, for the few jobs the program runs beside its window (the
// early opening of the year databases, the weekly backup). A system out of threads makes start()
// throw std::system_error; the callers then do the work on their own thread. A test installs a
// starter that refuses (AppState::setThreads).

#include <functional>
#include <thread>

class ThreadStarter {
public:
    virtual ~ThreadStarter() = default;
    virtual std::thread start(std::function<void()> work) { return std::thread(std::move(work)); }
};
