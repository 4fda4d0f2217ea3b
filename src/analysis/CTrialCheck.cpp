#include "analysis/CTrialCheck.h"
