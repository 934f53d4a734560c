/* Defines one function that needs no input and returns 0. */
int session_unit(void) { return 0; }
