#include "maintenance/ui/FSyncForm.h"
