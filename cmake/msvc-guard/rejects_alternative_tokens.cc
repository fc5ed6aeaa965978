// Must not compile in the guard build: alternative tokens, which MSVC reads
// as names unless asked otherwise.
bool onlyFirst(bool a, bool b) { return a and not b; }
