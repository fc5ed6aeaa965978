// Must not compile in the guard build: ssize_t, a POSIX type MSVC lacks.
#include <cstddef>

ssize_t difference(std::size_t a, std::size_t b) { return static_cast<ssize_t>(a - b); }
