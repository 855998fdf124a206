#include "content/display.h"

namespace content {
Display display;
}
