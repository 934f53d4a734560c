/*
 * Pairs a QWidget include with a function that returns 0.
 */
#include <QWidget>
int window_unit(void) { return 0; }
