/**
Clsoed comment, class without a brac__declspec Open : public Base
/**
Another comment, never closed
