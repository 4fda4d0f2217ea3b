#include "maintenance/ui/FDBConvertForm.h"
