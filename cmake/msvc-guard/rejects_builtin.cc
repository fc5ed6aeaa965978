// Must not compile in the guard build: a GCC builtin, which MSVC lacks.
bool seldom(bool condition) { return __builtin_expect(condition, 0); }
