// A POSIX header MSVC lacks: the guard build stops at it (msvc_guard.h).
#error "MSVC has no <sys/mman.h>"
