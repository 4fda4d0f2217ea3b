#pragma once

#include <stdexcept>

// Ends the start-up: the main window catches it and the program ends. The user has already been
// told what went wrong where there was something to tell.
class CStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
