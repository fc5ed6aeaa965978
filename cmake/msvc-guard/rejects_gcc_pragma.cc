// Must not pass the guard build: a pragma MSVC does not know.
#pragma GCC diagnostic ignored "-Wshadow"

int one() { return 1; }
