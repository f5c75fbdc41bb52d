/*
 * Reads one line from standard input as a password, with echo off and a prompt on standard error
 * only when standard input is a terminal.
 */
#include "scene/SecretInput.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

std::string readSecretLine()
{
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal)
    {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "Password: " << std::flush;
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal)
    {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << std::endl;
    }
    // getline strips only the newline, so this also drops the carriage return of a CRLF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
