/* Defines one argument-free function whose result is the constant 0. */
int picture_unit(void) { return 0; }
