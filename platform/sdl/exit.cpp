#include "platform/sdl/exit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>

namespace pc {
namespace {

// Plain globals on purpose: a handler may run while exit() destroys objects, and nothing
// here may have a destructor that waits.
std::atomic<bool> signalled{false};
std::atomic<bool> lost{false};
std::atomic<bool> watchdog_armed{false};
std::atomic<bool> watchdog_running{false};
sem_t watchdog_wake;
pthread_t main_thread;
void (*lost_display_routine)() = nullptr;

using XUnlockDisplayFn = int (*)(void*);
XUnlockDisplayFn x_unlock_display = nullptr;
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
XErrorHandlerFn previous_error_handler = nullptr;
std::atomic<unsigned long> watched_window{0};

static_assert(std::atomic<bool>::is_always_lock_free, "used from signal handlers");

void say(const char* text) {
    // write(2) alone: the watchdog may fire while another thread holds stdio's lock.
    size_t n = 0;
    while (text[n]) ++n;
    const ssize_t ignored = write(2, text, n);
    (void)ignored;
}

void watchdog() {
    while (sem_wait(&watchdog_wake) != 0 && errno == EINTR) {
    }
    timespec wait{EXIT_GRACE_MS / 1000, static_cast<long>(EXIT_GRACE_MS % 1000) * 1'000'000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    say("QUADRELLO: the game did not end in time and was stopped\n");
    _exit(1);
}

extern "C" void on_signal(int /*number*/) {
    signalled.store(true);
    exit_watchdog_start();
}

// Xlib calls this when the connection is gone; returning would make it call exit() itself.
extern "C" int on_x_io_error(void* display) {
    lost.store(true);
    exit_watchdog_start();
    if (pthread_equal(pthread_self(), main_thread)) {
        if (lost_display_routine) lost_display_routine();
        // Already ending when the display went: what the player keeps is written by now.
        std::fflush(stdout);
        _exit(0);
    }
    // Another thread (the presentation's). Xlib holds the display locked for it, which would
    // stop the main thread at its next call: let go, and stand still here for good.
    if (x_unlock_display) x_unlock_display(display);
    for (;;) pause();
}

// A request that failed. One on the game's own window that says it is gone means another
// program destroyed it; everything else goes where it went before (SDL's handler, Xlib's).
extern "C" int on_x_error(Display* display, XErrorEvent* error) {
    const unsigned long window = watched_window.load();
    if (window && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        lost.store(true);
        exit_watchdog_start();
        return 0; // Xlib goes on; the main thread ends the game at its next pump
    }
    return previous_error_handler ? previous_error_handler(display, error) : 0;
}

// The message box's watch: a signal's handler only wakes the thread that ends the box.
sem_t box_wake;

extern "C" void on_box_signal(int /*number*/) { sem_post(&box_wake); }

// The processes whose parent is this one (the box's own process among them).
void end_children() {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* stat = std::fopen(path, "re");
        if (!stat) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses; the last ')'
        // ends it.
        char line[512];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        const char* close = read ? std::strrchr(line, ')') : nullptr;
        long parent = 0;
        if (close && std::sscanf(close + 1, " %*c %ld", &parent) == 1 && parent == self)
            kill(static_cast<pid_t>(pid), SIGKILL); // it has our handlers, and nothing to keep
    }
    closedir(proc);
}

} // namespace

void exit_guard_message_box(void (*show)(const char*), const char* text) {
    sem_init(&box_wake, 0, 0);
    struct sigaction action {};
    action.sa_handler = on_box_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction before[3]{};
    const int numbers[3] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) sigaction(numbers[i], &action, &before[i]);
    std::atomic<bool> shown{false};
    std::thread watch([&shown] {
        while (sem_wait(&box_wake) != 0 && errno == EINTR) {
        }
        // A signal: the box's process goes, and so does one that starts only after it.
        while (!shown.load()) {
            end_children();
            timespec pause{0, 50'000'000L};
            nanosleep(&pause, nullptr);
        }
    });
    show(text);
    shown.store(true);
    sem_post(&box_wake);
    watch.join();
    for (int i = 0; i < 3; ++i) sigaction(numbers[i], &before[i], nullptr);
    sem_destroy(&box_wake);
}

void exit_guard_watch_x11_window(unsigned long window) { watched_window.store(window); }

void exit_guard_install(bool x11, void (*on_lost_display)()) {
    main_thread = pthread_self();
    lost_display_routine = on_lost_display;
    if (!watchdog_running.load()) {
        sem_init(&watchdog_wake, 0, 0);
        std::thread(watchdog).detach();
        watchdog_running.store(true);
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a file being read or written is not cut short by the request to end.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
    if (!x11) return;
    // The library the video driver loaded, not a second copy: the handler is process-wide.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    const auto set_handler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    x_unlock_display = reinterpret_cast<XUnlockDisplayFn>(dlsym(xlib, "XUnlockDisplay"));
    if (set_handler) set_handler(on_x_io_error);
    using SetErrorHandler = XErrorHandlerFn (*)(XErrorHandlerFn);
    const auto set_error_handler =
        reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (set_error_handler) previous_error_handler = set_error_handler(on_x_error);
}

bool exit_signalled() { return signalled.load(); }
bool display_lost() { return lost.load(); }

void exit_watchdog_start() {
    if (watchdog_running.load() && !watchdog_armed.exchange(true)) sem_post(&watchdog_wake);
}

} // namespace pc
