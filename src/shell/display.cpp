#include "shell/display.h"

namespace shell {
Display display;
}
