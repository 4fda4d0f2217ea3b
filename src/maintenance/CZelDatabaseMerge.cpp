#include "maintenance/CZelDatabaseMerge.h"
