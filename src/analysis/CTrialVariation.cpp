#include "analysis/CTrialVariation.h"
