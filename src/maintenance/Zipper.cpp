#include "maintenance/Zipper.h"
