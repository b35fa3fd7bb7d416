#pragma once

#include <functional>

// Runs `work` on the application's main thread and returns once it has run: a direct call
// when the caller is the main thread (or no application object exists), else a blocking
// queued call. Worker threads use it for every report that must reach the interface; the
// main thread must never wait for such a worker, or the two would deadlock.
void runOnMainAndWait(const std::function<void()> &work);

// Whether the caller runs on the application's main thread (true without an application).
bool isMainThread();
