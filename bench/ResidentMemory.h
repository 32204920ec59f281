#pragma once

#include <cstdint>
#include <cstdio>
#include <unistd.h>

// The process's resident memory in bytes, from /proc/self/statm; 0 when it cannot be read.
inline std::int64_t residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return std::int64_t(resident) * sysconf(_SC_PAGESIZE);
}
