/*
 * Formats with vsnprintf, so text beyond 255 characters is cut but still terminated.
 */
#include "launcher/reason.h"

#include <stdarg.h>
#include <stdio.h>

bool failWith(Reason* reason, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason->text, sizeof reason->text, format, arguments);
    va_end(arguments);
    return false;
}
