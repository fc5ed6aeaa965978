/**
Before the end of text.
*/
class Seen {};
/**
Never read.
*/
class Unseen {
};
