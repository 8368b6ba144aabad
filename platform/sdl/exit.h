// The ways the window's game is ended from outside: SIGTERM, SIGINT and SIGHUP (a logout, a
// kill, Ctrl+C in the terminal) and a lost X display (the server ended, the window destroyed
// by another client). Each ends the game as closing the window does, at the main thread's
// next event pump; a watchdog ends the process when an orderly end takes too long, so that no
// exit path can hang on a thread while it holds the player's folder lock.
#pragma once

namespace pc {

// How long an orderly end may take once it has begun before the watchdog ends the process (a
// sanitizer build checks the whole heap for leaks on its way out).
#ifdef QUADRELLO_SANITIZED
inline constexpr int EXIT_GRACE_MS = 4000;
#else
inline constexpr int EXIT_GRACE_MS = 3000;
#endif

// Installs the signal handlers and starts the (sleeping) watchdog. With x11, also takes over
// Xlib's fatal I/O error handler, whose default calls exit() from inside the library. Call
// from the main thread after SDL_Init. on_lost_display runs on the main thread when Xlib
// finds the connection gone there; it must not return.
void exit_guard_install(bool x11, void (*on_lost_display)());
// Runs show, which shows a message box before the game has a window, so that SIGTERM, SIGINT
// and SIGHUP end the box with the game: the box is a process of its own that the video
// driver starts, and it would stay on screen after its parent ended.
void exit_guard_message_box(void (*show)(const char*), const char* text);
// Watches for the window (its X11 id) being destroyed by another program: the game then ends
// as if it had been closed.
void exit_guard_watch_x11_window(unsigned long window);
// A signal asked the game to end.
bool exit_signalled();
// The display connection or the window is gone: no more calls into the video driver.
bool display_lost();
// The orderly end has begun: from now on the process ends within EXIT_GRACE_MS. Safe to call
// more than once and from any thread.
void exit_watchdog_start();

} // namespace pc
