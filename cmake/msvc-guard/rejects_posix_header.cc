// Must not compile in the guard build: a POSIX header MSVC lacks.
#include <unistd.h>

int pid() { return getpid(); }
