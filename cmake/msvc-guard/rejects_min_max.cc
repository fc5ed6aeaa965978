// Must not compile in the guard build: std::max after windows.h without
// NOMINMAX, which the SDK's macros break.
#include <windows.h>

#include <algorithm>

int larger(int a, int b) { return std::max(a, b); }
