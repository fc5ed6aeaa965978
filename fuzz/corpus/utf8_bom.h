/**
€
*/
class É€ : public É {
/**
*/
int 😀 = 0;
};
