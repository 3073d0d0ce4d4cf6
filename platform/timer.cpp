/*
 * Wraps the standard library's steady clock, thread sleep and current path as stateless calls.
 */
#include "platform/timer.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

double PlatformMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void PlatformSleep(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string PlatformCurrentDirectory() {
    std::error_code ec;
    // With ec passed, a failed lookup is reported there instead of thrown, so the fallback is
    // reached.
    std::string dir = std::filesystem::current_path(ec).string();
    if (ec) return "./";
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}
