/**
The base, in the first header.
*/
class Base {
 public:
  /**
  A member.
  */
  void f();
};
/**
Derived, in the second header, where the byte 26 hid it from the first.
*/
class Derived : public Base {
};
/**
*/
class Base {
};
