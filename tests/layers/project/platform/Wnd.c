/*
 * Includes a Qt widget header and defines a function returning 0.
 */
#include <QWidget>
int window_part_unit(void) { return 0; }
