// Test support: runs a save path in a child process and kills it dead
// before its nth DOS call, as a power cut would, for every n of that save.
#pragma once

#include <cstdint>
#include <functional>

// Runs work in a forked child with the crash-point hook set to n (1 = before
// its first DOS call). True when the child was killed there; false when it
// finished first (n lies past the save's last call). The parent's state is
// untouched; the files the child wrote stay as it left them.
bool RunKilledBeforeDosCall(std::int64_t n, const std::function<void()>& work);

// How many DOS calls work makes, counted in a forked child that runs it to
// the end (so the parent's files are changed only as one full run changes
// them; callers usually restore the files before each point).
std::int64_t CountDosCalls(const std::function<void()>& work);
