#pragma once
// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP): the handler ends every
// running tool at once and tells the front end on a descriptor it watches, so that the front end
// can finish cleanly; a second such signal ends the program at once.
namespace ornifex {

// Installs the handlers; returns the descriptor that becomes readable when one came, -1 on failure.
// Call once, on the main thread, before any tool runs.
int InstallTerminationHandlers();

// Empties the descriptor after a report (front end's thread).
void DrainTermination(int fd);

// Whether such a signal came: a tool it ended was stopped, not failed. Any thread.
bool TerminationRequested();

}  // namespace ornifex
