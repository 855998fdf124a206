#include "timeline/timeline.h"
#include "texgen/generator.h"
