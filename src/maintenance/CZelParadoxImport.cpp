#include "maintenance/CZelParadoxImport.h"
