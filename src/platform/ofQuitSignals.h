#pragma once
// How the process meets the signals a desktop session sends it.
//
// SIGINT and SIGTERM end the main loop after the frame in progress, as the window's close button does,
// so the application's exit runs and the process ends with status 0; a second one ends the process at
// once, as the signal's default does. SIGPIPE is ignored for the whole process, as audio programs do:
// a write to a socket whose other end has gone (a JACK server that was killed) fails with EPIPE, which
// the writer reports, instead of ending the program.
//
// Call once from main, before any thread starts, so that every thread inherits the dispositions.
void ofHandleQuitSignals();

// Whether SIGINT or SIGTERM has come. Any thread; the main loop asks once a frame.
bool ofQuitSignalled();
