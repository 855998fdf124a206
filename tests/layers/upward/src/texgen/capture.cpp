#include "texgen/generator.h"
#include "gfx/device.h"
#include "shell/frame_driver.h"
