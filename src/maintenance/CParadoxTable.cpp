#include "maintenance/CParadoxTable.h"
