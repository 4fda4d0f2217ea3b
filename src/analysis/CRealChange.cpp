#include "analysis/CRealChange.h"
