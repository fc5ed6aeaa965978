// Must not compile in the guard build: a C runtime call MSVC deprecates.
#include <cstdio>

std::FILE* openIt(const char* path) { return std::fopen(path, "r"); }
