// Forced into every source of the tool by the guard build (cmake -D
// KALIPTO_MSVC_GUARD=ON, make windows-guard), which cross-compiles the
// Windows sources with warnings as errors so that they stay a build MSVC
// takes, on a system without MSVC. What GCC takes and MSVC does not is made
// an error:
// - every C runtime call that MSVC deprecates (warning C4996, an error with
//   /WX) is marked deprecated here;
// - the windows.h beside this file defines min and max as the SDK does;
// - the POSIX headers MSVC lacks stand in posix/, each an #error (MSVC has
//   sys/locking.h, sys/stat.h, sys/timeb.h, sys/types.h and sys/utime.h);
// - ssize_t and the GCC builtins are poisoned at the end of this file;
// - the alternative tokens (and, or, not, ...) are no operators to MSVC
//   unless asked for: the guard compiles with -fno-operator-names;
// - #pragma GCC is a pragma MSVC does not know (C4068): the preprocessor
//   cannot refuse it in the tool's sources alone, so no_gcc_pragma.cmake
//   looks for it.

#ifndef KALIPTO_CMAKE_MSVC_GUARD_MSVC_GUARD_H_
#define KALIPTO_CMAKE_MSVC_GUARD_MSVC_GUARD_H_

#include <direct.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KALIPTO_MSVC_DEPRECATED __attribute__((deprecated("MSVC deprecates this call (C4996)")))

// Calls MSVC would have replaced by their _s forms.
KALIPTO_MSVC_DEPRECATED FILE* fopen(const char*, const char*);
KALIPTO_MSVC_DEPRECATED FILE* freopen(const char*, const char*, FILE*);
KALIPTO_MSVC_DEPRECATED __declspec(dllimport) FILE* _wfopen(const wchar_t*, const wchar_t*);
KALIPTO_MSVC_DEPRECATED __declspec(dllimport) FILE* _fsopen(const char*, const char*, int);
KALIPTO_MSVC_DEPRECATED FILE* tmpfile(void);
KALIPTO_MSVC_DEPRECATED char* tmpnam(char*);
KALIPTO_MSVC_DEPRECATED char* strcpy(char*, const char*);
KALIPTO_MSVC_DEPRECATED char* strncpy(char*, const char*, size_t);
KALIPTO_MSVC_DEPRECATED char* strcat(char*, const char*);
KALIPTO_MSVC_DEPRECATED char* strncat(char*, const char*, size_t);
KALIPTO_MSVC_DEPRECATED char* strtok(char*, const char*);
KALIPTO_MSVC_DEPRECATED char* strerror(int);
KALIPTO_MSVC_DEPRECATED wchar_t* wcscpy(wchar_t*, const wchar_t*);
KALIPTO_MSVC_DEPRECATED wchar_t* wcsncpy(wchar_t*, const wchar_t*, size_t);
KALIPTO_MSVC_DEPRECATED wchar_t* wcscat(wchar_t*, const wchar_t*);
KALIPTO_MSVC_DEPRECATED size_t mbstowcs(wchar_t*, const char*, size_t);
KALIPTO_MSVC_DEPRECATED size_t wcstombs(char*, const wchar_t*, size_t);
KALIPTO_MSVC_DEPRECATED char* getenv(const char*);
KALIPTO_MSVC_DEPRECATED struct tm* localtime(const time_t*);
KALIPTO_MSVC_DEPRECATED struct tm* gmtime(const time_t*);
KALIPTO_MSVC_DEPRECATED char* ctime(const time_t*);
KALIPTO_MSVC_DEPRECATED char* asctime(const struct tm*);

// POSIX names, which MSVC deprecates in favour of the underscored ones.
KALIPTO_MSVC_DEPRECATED int open(const char*, int, ...);
KALIPTO_MSVC_DEPRECATED int close(int);
KALIPTO_MSVC_DEPRECATED int read(int, void*, unsigned int);
KALIPTO_MSVC_DEPRECATED int write(int, const void*, unsigned int);
KALIPTO_MSVC_DEPRECATED long lseek(int, long, int);
KALIPTO_MSVC_DEPRECATED int unlink(const char*);
KALIPTO_MSVC_DEPRECATED int access(const char*, int);
KALIPTO_MSVC_DEPRECATED int dup(int);
KALIPTO_MSVC_DEPRECATED int dup2(int, int);
KALIPTO_MSVC_DEPRECATED int isatty(int);
KALIPTO_MSVC_DEPRECATED int fileno(FILE*);
KALIPTO_MSVC_DEPRECATED FILE* fdopen(int, const char*);
KALIPTO_MSVC_DEPRECATED char* strdup(const char*);
KALIPTO_MSVC_DEPRECATED char* getcwd(char*, int);
KALIPTO_MSVC_DEPRECATED int chdir(const char*);
KALIPTO_MSVC_DEPRECATED int rmdir(const char*);

#ifdef __cplusplus
}
#endif

// The formatted input and output of mingw-w64's own stdio, declared by it
// as functions of C++ linkage.
KALIPTO_MSVC_DEPRECATED int sprintf(char*, const char*, ...);
KALIPTO_MSVC_DEPRECATED int vsprintf(char*, const char*, va_list);
KALIPTO_MSVC_DEPRECATED int scanf(const char*, ...);
KALIPTO_MSVC_DEPRECATED int sscanf(const char*, const char*, ...);
KALIPTO_MSVC_DEPRECATED int fscanf(FILE*, const char*, ...);

#undef KALIPTO_MSVC_DEPRECATED

// The C++ library of mingw-w64 defines NOMINMAX for its own sake; the SDK
// leaves it to the code, as this build does.
#undef NOMINMAX

#ifdef __cplusplus
// The standard library and the compiler's intrinsics use the names poisoned
// below: they come in first, whole, and every later include of them is
// empty. A poisoned name used after this point, in the tool's own code, is
// an error; in a macro defined before it, as the library's, it is not.
#include <bits/stdc++.h>
#include <intrin.h>

// A POSIX type, which MSVC lacks (SSIZE_T is the SDK's).
#pragma GCC poison ssize_t
// The GCC builtins a developer reaches for, none of which MSVC has.
#pragma GCC poison __builtin_expect __builtin_expect_with_probability __builtin_unreachable
#pragma GCC poison __builtin_trap __builtin_assume_aligned __builtin_prefetch __builtin_constant_p
#pragma GCC poison __builtin_clz __builtin_clzl __builtin_clzll __builtin_ctz __builtin_ctzl
#pragma GCC poison __builtin_ctzll __builtin_popcount __builtin_popcountl __builtin_popcountll
#pragma GCC poison __builtin_ffs __builtin_ffsl __builtin_ffsll __builtin_parity __builtin_clrsb
#pragma GCC poison __builtin_bswap16 __builtin_bswap32 __builtin_bswap64
#pragma GCC poison __builtin_add_overflow __builtin_sub_overflow __builtin_mul_overflow
#pragma GCC poison __builtin_memcpy __builtin_memmove __builtin_memset __builtin_alloca
#pragma GCC poison __builtin_return_address __builtin_frame_address __builtin_object_size
#pragma GCC poison __builtin_types_compatible_p __builtin_choose_expr
#endif

#endif  // KALIPTO_CMAKE_MSVC_GUARD_MSVC_GUARD_H_
