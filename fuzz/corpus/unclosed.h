/**
Closed comment, class without a brace
*/
class Open : public Base
/**
Another comment, never closed
