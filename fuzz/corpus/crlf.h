/**
CR LF lines.
*/
class Crlf : public Base {
 public:
  /**
  A member.
  */
  void f();
};
/**
Two CRs.
*/
class Cr {};