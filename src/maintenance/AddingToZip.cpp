#include "maintenance/AddingToZip.h"
