#pragma once
// The legacy error number a step fails with, or 0 when it succeeds.

#include "platform/core/legacy_error.h"

#include <functional>

inline int errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const LegacyError& e) {
        return e.number();
    }
    return 0;
}
