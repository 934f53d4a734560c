/*
 * Includes the QWidget header ahead of a function returning constant 0.
 */
#include <QWidget>
int session_widget_unit(void) { return 0; }
