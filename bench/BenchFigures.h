#pragma once

// What the viewer's benchmark programs share: the figures their goals are checked on, wall-clock
// and memory readings, and the goal lines they print after a run.

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

// Figures the goals are checked on, by name.
inline std::map<std::string, double>& Figures()
{
    static std::map<std::string, double> figures;
    return figures;
}

template<class Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's peak resident memory so far.
inline double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Prints one goal line: the figure, the goal and whether it was met.
inline void Check(const char* what, double value, const char* relation, double goal)
{
    const bool met = std::string(relation) == "<=" ? value <= goal : value >= goal;
    std::printf("  %-44s %10.3f   goal %s %-8g %s\n", what, value, relation, goal, met ? "met" : "NOT MET");
}
