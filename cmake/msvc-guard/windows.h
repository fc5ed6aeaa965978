// The system header as the Windows SDK gives it to MSVC: unless NOMINMAX is
// defined first, min and max are macros, which break std::min and std::max
// in the code after it. mingw-w64 defines them for C alone, so the guard
// build (msvc_guard.h) puts this folder first on the include path.

#pragma GCC system_header  // as the header it stands for, and for #include_next
#include_next <windows.h>

#ifndef NOMINMAX
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif
