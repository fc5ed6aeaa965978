/**
Outer class, with members of every level.
*/
class Outer : public Base {
 public:
  /**
  A public member.
  */
  int value() const { return v_; }
  /**
  A nested class.
  */
  class Inner {
   protected:
    /**
    Deeper still.
    */
    class Innermost {
     private:
      /**
      A private member of the innermost class.
      */
      void hidden();
    };
  };

 private:
  /**
  A private member.
  */
  int v_;
};

/**
The base.
*/
class Base {};
