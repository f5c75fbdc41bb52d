#pragma once
#include <string>

/** Reads one line from standard input without echoing it when standard input is a terminal;
    used for a password given as "-" on the command line. */
std::string readSecretLine();
