#pragma once

// Forced into every test source of the Windows build: the C runtime there has no setenv and
// unsetenv, which many tests use to set a variable for a scope. Both change the process's own
// environment, which the program reads through GetEnvironmentVariableW.
#ifdef _WIN32
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return ::_putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes the variable.
inline int unsetenv(const char* name) { return ::_putenv_s(name, "") == 0 ? 0 : -1; }
#endif
