#include "analysis/CMethodText.h"
