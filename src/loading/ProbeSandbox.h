#pragma once
#include <string>

/** The system-call filter under which the probe reads a file: once entered, the process can start no
    program, open no socket, create, change or remove no file and signal no other process, so that a
    plug-in reader taken over by a hostile file can do nothing outside the probe. Reading files, loading
    plug-ins, threads and writing to descriptors that are already open (the answer, standard error) keep
    working. A refused call fails with EPERM (ENOSYS for the calls whose arguments the filter cannot
    see, so that the C library falls back to their older forms, which it can), never with a kill, so
    that a plug-in that tries gets an error it can report. */
class ProbeSandbox
{
public:
    /** Puts every thread of the calling process under the filter for the rest of its life. Returns
        false and says why in error when the kernel or the filter library refuses; the process is then
        left as it was. */
    static bool enter(std::string& error);
};
