#include "platform/sdl/exit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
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

// The number at the start of text, or -1.
long leading_number(const char* text) {
    if (*text < '0' || *text > '9') return -1;
    long n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
    return n;
}

// Ends this process's children (the message box's own process among them) with SIGKILL: they
// have our handlers, and nothing to keep. Only async-signal-safe calls: it runs in a handler.
void end_children() {
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return;
    const pid_t self = getpid();
    alignas(8) char entries[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, proc, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, entries + at + 16, sizeof length);
            if (length <= 19 || at + length > got) break;
            const char* name = entries + at + 19;
            at += length;
            const long pid = leading_number(name);
            if (pid <= 0) continue;
            char path[32] = "/proc/";
            char digits[24];
            int n = 0;
            for (long v = pid; v > 0 && n < 20; v /= 10)
                digits[n++] = static_cast<char>('0' + v % 10);
            int p = 6;
            while (n > 0) path[p++] = digits[--n];
            std::memcpy(path + p, "/stat", 6);
            const int stat = open(path, O_RDONLY | O_CLOEXEC);
            if (stat < 0) continue;
            char line[512];
            const ssize_t read_bytes = read(stat, line, sizeof line - 1);
            close(stat);
            if (read_bytes <= 0) continue;
            line[read_bytes] = '\0';
            // "pid (name) state ppid ...": the name may hold spaces and parentheses; the last
            // ')' ends it.
            const char* close_paren = std::strrchr(line, ')');
            if (!close_paren || close_paren[1] != ' ' || close_paren[2] == '\0' ||
                close_paren[3] != ' ')
                continue;
            if (leading_number(close_paren + 4) == self) kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
    close(proc);
}

// A signal while the box shows: the box goes, then the game ends as the signal would end it.
extern "C" void on_box_signal(int number) {
    end_children();
    signal(number, SIG_DFL);
    raise(number);
}

} // namespace

void exit_guard_message_box(void (*show)(const char*), const char* text) {
    struct sigaction action {};
    action.sa_handler = on_box_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction before[3]{};
    const int numbers[3] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) sigaction(numbers[i], &action, &before[i]);
    show(text);
    for (int i = 0; i < 3; ++i) sigaction(numbers[i], &before[i], nullptr);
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
