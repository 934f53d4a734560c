/* Defines one function that takes no arguments and returns 0. */
int platform_unit(void) { return 0; }
