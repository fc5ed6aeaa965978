/**
Declarations are code: <B>markup</B> in comments stays.
*/
class Members : public std::vector<int>, private Hidden, protected Kept, public Shown {
  /**
  Private by default.
  */
  std::map<int, std::string> table;

 public:
  /**
  A template & an inline body.
  */
  template <typename T>
  bool less(const T& a, const T& b) {
    return a < b;
  }

 protected:
  /**
   */
  int&& moved() {}

 private:
  /**
  Comment at the end of the body
*/
};
/** not an opener
   /**
   * Padded opener and closer.
     */
class Padded {};
