/**
 */
class Root {};
/**
 */
class Self : public Root, public Self {};
/**
 */
class One : public Root, public Two {};
/**
 */
class Two : public One {};
/**
 */
class Left : public Root {};
/**
 */
class Right : public Root {};
/**
 */
class Bottom : public Left, public Right {};
/**
 */
class Far : public Near {};
/**
 */
class Near : public Far {};
