// A file of the core that reaches across the layer table three times: the
// layer check's own test gives it to the check as core's, and expects each
// include to be caught. Never built.
#include <curses.h>

#include "textmode/screen/text_screen.h"
#include "windows/resources/ids.h"
